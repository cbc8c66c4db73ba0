#pragma once
// A linked GL program from a vertex and a fragment source. The sources are
// written in the shared subset of GLSL 330 core and GLSL ES 300: only the
// header differs (the version line, and on ES the default float precision),
// and it is added here.

#include <string>

#include <epoxy/gl.h>

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False (logged with the driver's text) when a stage does not compile or link.
    bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody);
    void Use() const { glUseProgram(program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }
    GLuint Handle() const { return program; }

private:
    GLuint program = 0;
};
