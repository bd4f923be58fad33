#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. Keeps Engine::Screen at
// the drawable size, toggles fullscreen on F11 (with or without a window manager:
// without one the window is laid over the whole display), and behaves like a phone app:
// losing focus pauses the game (focus, then pause), regaining it resumes.
// Other platform parts (input) read SDL events through AddEventListener.
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace Engine {

class World;

struct WindowOptions {
    std::string title = "Boutique";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool pauseOnFocusLoss = true;
};

class Window {
public:
    // nullptr with the reason in `error` when no window or GL context can be had.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: quit, resize, focus, F11; then the listeners.
    void PollEvents(World& world);
    // Sleeps until an event arrives or `ms` pass (used while paused).
    void WaitEvents(World& world, int ms);
    void SwapBuffers();
    // What a focus change does (the event handler calls it): losing focus raises
    // focus(false) then pause(true); regaining it pause(false) then focus(true).
    void SetFocus(World& world, bool focused);
    // Asks the window to close, as the window manager would: the next PollEvents quits the world.
    void RequestClose();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    bool paused() const { return paused_; }
    bool vsync() const { return vsync_; }
    int refreshRate() const;  // of the display the window is on; 0 when unknown
    int drawableWidth() const;
    int drawableHeight() const;

    using Listener = std::function<void(const SDL_Event&)>;
    int AddEventListener(Listener listener);
    void RemoveEventListener(int id);

private:
    Window() = default;
    void handle(const SDL_Event& e, World& world);
    void updateScreen();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    WindowOptions options_;
    bool fullscreen_ = false;
    bool manualFullscreen_ = false;  // fullscreen by covering the display (no window manager)
    int windowedRect_[4] = {0, 0, 0, 0};  // x, y, width, height to go back to
    bool focused_ = true;
    bool paused_ = false;
    bool vsync_ = false;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

} // namespace Engine
