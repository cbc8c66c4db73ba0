/*
 * Compiles two GLSL bodies and links them into one program. Build sends both stages through
 * Compile, which puts the header for the current kind of context in front of the body, and links
 * only when both succeed. A failure is logged with the driver's text and reported as false.
 */
#include "engine/render/gl/GlShader.h"

#include <vector>

#include "engine/Log.h"

namespace {

// One source for both kinds of context: desktop GLSL 3.30, or GLSL ES 3.00 with the
// precisions ES wants spelled out.
constexpr const char* DesktopHeader = "#version 330 core\n";
constexpr const char* EsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint Compile(GLenum stage, const std::string& name, const char* body) {
    const GLuint shader = glCreateShader(stage);
    // The header must come first, since GLSL allows nothing but blanks and comments before the
    // version line.
    const char* parts[] = {epoxy_is_desktop_gl() ? DesktopHeader : EsHeader, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so an empty driver log still reads as an empty string.
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::Error("the shader does not compile: " + name + ": " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlShader::~GlShader() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

bool GlShader::Build(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, name, vertexBody);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, name, fragmentBody);
    if (vertex == 0 || fragment == 0) {
        // Either handle may be 0 here, which glDeleteShader ignores.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it once the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof(text), nullptr, text);
        Log::Error("the shader does not link: " + name + ": " + text);
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    return true;
}
