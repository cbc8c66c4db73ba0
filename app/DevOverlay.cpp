/*
 * Draws a frame-rate counter and a log viewer with Dear ImGui and decides which input stays with
 * them. Create starts the ImGui context and its two backends, and the destructor takes them down
 * again. In the window's loop HandleEvent sees the events first, then Frame builds and renders
 * both windows once the scene is drawn. Both depend on visible: while hidden, only the toggle key
 * and the frame count are handled.
 */
#include "app/DevOverlay.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>

#include "engine/render/DebugDraw.h"

namespace {

ImVec4 ColourOf(LogType type) {
    switch (type) {
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
        return {1.0f, 0.45f, 0.42f, 1.0f};
    case LogType::Warning:
        return {1.0f, 0.82f, 0.35f, 1.0f};
    case LogType::Log:
        break;
    }
    return {0.88f, 0.9f, 0.95f, 1.0f};
}

} // namespace

// The context must exist before the backends start on it. Each failure undoes just what had
// started, in reverse, so the destructor only ever meets a complete set-up.
std::unique_ptr<DevOverlay> DevOverlay::Create(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        ImGui::DestroyContext();
        return nullptr;
    }
    // The shader version has to suit the context, desktop OpenGL or OpenGL ES.
    if (!ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330" : "#version 300 es")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return std::unique_ptr<DevOverlay>(new DevOverlay());
}

DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::HandleEvent(const SDL_Event& event) {
    // Key repeats are skipped, or holding the key would make the overlay flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == ToggleKey && event.key.repeat == 0) {
        visible = !visible;
        return true;
    }
    if (!visible) {
        return false;
    }
    // ImGui sees every other event while shown, even one the game also gets; the capture flags
    // below were settled by its last NewFrame.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void DevOverlay::Frame(double realSeconds) {
    // Counted while hidden too, so the rate is current when the overlay opens. realSeconds is a
    // running clock, not a frame's length.
    rate.Frame(realSeconds);
    if (!visible) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawWindows();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::DrawWindows() {
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags counterFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                          ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("Frame rate", nullptr, counterFlags)) {
        ImGui::Text("%.0f fps  %.1f ms", rate.FramesPerSecond(), rate.FrameMilliseconds());
        // Rays, wire shapes and sweep lines of the debug components; off in play.
        bool debugDraw = DebugDraw::Enabled();
        if (ImGui::Checkbox("Debug draw", &debugDraw)) {
            DebugDraw::SetEnabled(debugDraw);
        }
    }
    // End is due even when Begin returned false.
    ImGui::End();

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({8, 48}, ImGuiCond_FirstUseEver);
    // With no settings file these apply at the first showing in each run; an 800 by 600 display
    // gives 784 by 270.
    ImGui::SetNextWindowSize({display.x - 16, display.y * 0.45f}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        ImGui::Checkbox("Errors", &log.showErrors);
        ImGui::SameLine();
        ImGui::Checkbox("Warnings", &log.showWarnings);
        ImGui::SameLine();
        ImGui::Checkbox("Info", &log.showInfo);
        ImGui::SameLine();
        if (ImGui::Button("Clear")) {
            log.Clear();
        }
        ImGui::SameLine();
        ImGui::Text("%d errors, %d warnings", log.CountErrors(), log.CountWarnings());
        ImGui::Separator();
        ImGui::BeginChild("Lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
        const auto lines = log.Visible();
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(lines.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const LogDataInfo& line = *lines[static_cast<size_t>(i)];
                ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(line.logType));
                ImGui::TextUnformatted(line.log.c_str());
                ImGui::PopStyleColor();
            }
        }
        // Follows new lines while the view sits at the bottom.
        if (scrollToBottom && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            // The scroll maximum still stems from the previous frame's lines, so a view at the
            // bottom passes the test even as new ones arrive.
            ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
    }
    ImGui::End();
}
