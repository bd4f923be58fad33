#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace Engine {

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video system: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->updateScreen();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 0;
}

void Window::updateScreen() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    Screen::SetSize(w, h);
    // Desktop displays report their DPI; the UI scales by it.
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * (ww > 0 ? static_cast<float>(w) / ww : 1.0f));
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn("Fullscreen could not be switched: {}", SDL_GetError());
        fullscreen_ = !fullscreen_;
    }
    updateScreen();
}

void Window::handle(const SDL_Event& e, World& world) {
    switch (e.type) {
        case SDL_QUIT: world.Quit(); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: updateScreen(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: SetFocus(world, false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: SetFocus(world, true); break;
                default: break;
            }
            break;
        default: break;
    }
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(e);
}

void Window::SetFocus(World& world, bool focused) {
    if (focused == focused_ || !options_.pauseOnFocusLoss) return;
    focused_ = focused;
    paused_ = !focused;
    if (!focused) {
        world.SetFocused(false);
        world.SetPaused(true);
    } else {
        world.SetPaused(false);
        world.SetFocused(true);
    }
}

void Window::RequestClose() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void Window::PollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, world);
}

void Window::WaitEvents(World& world, int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        handle(e, world);
        PollEvents(world);
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::AddEventListener(Listener listener) {
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void Window::RemoveEventListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first == id) {
            listeners_.erase(listeners_.begin() + static_cast<long>(i));
            return;
        }
}

} // namespace Engine
