/*
 * Opens the SDL window with its GL context and turns SDL events into calls on the world. Create
 * sets up video, window, context and vsync in that order, then reports the first size to Screen.
 * PollEvents and WaitEvents both pass events through handle, which reacts to quit, F11, size and
 * focus before the listeners get the same event. Fullscreen has two routes, and a flag remembers
 * which one was taken so that leaving undoes the right one.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace Engine {

namespace WindowDetail {

// Whether an X11 window manager runs on the display: one announces itself with
// _NET_SUPPORTING_WM_CHECK on the root window. Xlib is reached at run time (SDL
// loads it the same way), so the program neither links it nor sees its macros.
// Any other video system counts as having one.
bool HasWindowManager() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Wherever the question cannot be asked, the answer is true, which leaves fullscreen to SDL's
    // normal request.
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    // RTLD_NOLOAD picks up the copy already in the process; only if there is none is the library
    // loaded. Either way the handle holds one reference, which the dlclose at the end gives back.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) x11 = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11) return true;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using DefaultRoot = unsigned long (*)(void*);
    using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                                unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(x11, "XDefaultRootWindow"));
    auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool found = true;
    // A null name means the display from the environment. This is a connection of its own, apart
    // from SDL's, and it is opened only if it can also be closed.
    void* display = openDisplay && closeDisplay ? openDisplay(nullptr) : nullptr;
    if (display && internAtom && defaultRoot && getProperty && xfree) {
        // From here the display can be asked, so the default turns round: without the property
        // there is no window manager.
        found = false;
        // With only_if_exists set, the atom is 0 when no client has ever created that name, and
        // the property need not be read.
        const unsigned long check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", /*only_if_exists=*/1);
        if (check != 0) {
            unsigned long type = 0, items = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            constexpr unsigned long kAnyPropertyType = 0;
            // Reads at most one 32-bit unit of the property, of whatever type, without deleting
            // it. A return of 0 means success even if the property is absent, so the item count
            // decides.
            if (getProperty(display, defaultRoot(display), check, 0, 1, 0, kAnyPropertyType, &type, &format, &items, &after, &data) == 0)
                found = items > 0;
            if (data) xfree(data);
        }
    }
    if (display) closeDisplay(display);
    dlclose(x11);
    return found;
}

} // namespace WindowDetail

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video system: ") + SDL_GetError();
        return nullptr;
    }
    // The GL attributes must be set before SDL_CreateWindow, because the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // High-DPI windows may have more pixels than window units, which is why sizes for drawing come
    // from the drawable and not from the window.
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
    // Records whether vsync is really on: it stays false when the driver refuses the interval. The
    // interval belongs to the current context, so this follows MakeCurrent.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->updateScreen();
    return w;
}

// The context goes before the window it draws to. Both are tested because a creation that stopped
// early leaves them null.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// In pixels, which on a high-DPI display can be more than the window's own width.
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
    // SDL gives a rate of 0 when the display does not state one; that and a failed query both end
    // as 0.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 0;
}

// Passes the current pixel size and DPI to Screen. It can be called at any time and any number of
// times, since it reads everything afresh. When the DPI is unknown, Screen keeps the value it had.
void Window::updateScreen() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    Screen::SetSize(w, h);
    // Desktop displays report their DPI; the UI scales by it.
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // The display's DPI counts window units, so it is scaled by pixels per unit: a drawable 2160
    // wide in a window 1080 wide at 96 DPI gives 192. A window width of 0 uses a factor of 1 to
    // avoid the division.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * (ww > 0 ? static_cast<float>(w) / ww : 1.0f));
}

void Window::ToggleFullscreen() {
    if (!fullscreen_) {
        // Without a window manager nobody answers SDL's fullscreen request: SDL
        // would report the display's size while the window stays as it was (the
        // picture cropped). Then the window itself is put over the whole display.
        manualFullscreen_ = !WindowDetail::HasWindowManager();
        if (manualFullscreen_) {
            SDL_Rect bounds;
            // A failed lookup returns a negative index; the first display is used then.
            const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
            if (SDL_GetDisplayBounds(display, &bounds) != 0) {
                Log::warn("Fullscreen could not be switched: {}", SDL_GetError());
                return;
            }
            // The windowed position and size must be saved before the window is changed, as they
            // are the only way back.
            SDL_GetWindowPosition(window_, &windowedRect_[0], &windowedRect_[1]);
            SDL_GetWindowSize(window_, &windowedRect_[2], &windowedRect_[3]);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            // The display's origin matters with several monitors: a second one may start at x =
            // 1920 and not at 0.
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            fullscreen_ = true;
            Log::info("Fullscreen {}x{}: the window covers the display (no window manager)", bounds.w, bounds.h);
        } else if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            fullscreen_ = true;
        } else {
            Log::warn("Fullscreen could not be switched: {}", SDL_GetError());
        }
    } else if (manualFullscreen_) {
        SDL_SetWindowSize(window_, windowedRect_[2], windowedRect_[3]);
        SDL_SetWindowPosition(window_, windowedRect_[0], windowedRect_[1]);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        manualFullscreen_ = false;
        fullscreen_ = false;
        Log::info("Fullscreen off: back to {}x{}", windowedRect_[2], windowedRect_[3]);
    } else if (SDL_SetWindowFullscreen(window_, 0) == 0) {
        fullscreen_ = false;
    } else {
        Log::warn("Fullscreen could not be switched: {}", SDL_GetError());
    }
    // Screen is brought up to date at once, without waiting for SDL's resize event.
    updateScreen();
}

void Window::handle(const SDL_Event& e, World& world) {
    switch (e.type) {
        case SDL_QUIT: world.Quit(); break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, or holding F11 would flip the mode over and over.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize; the second update just writes the same
                // values.
                case SDL_WINDOWEVENT_RESIZED: updateScreen(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // Minimising usually brings a focus loss too; SetFocus ignores whichever comes
                // second.
                case SDL_WINDOWEVENT_MINIMIZED: SetFocus(world, false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: SetFocus(world, true); break;
                default: break;
            }
            break;
        default: break;
    }
    // Listeners run last and get every event, including those handled above, so on a resize they
    // already find the new size in Screen.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(e);
}

void Window::SetFocus(World& world, bool focused) {
    // Repeated reports of the same state do nothing, so the world gets one pause for each loss.
    // Since focused_ starts true, the first gain after opening is ignored as well. With
    // pauseOnFocusLoss off, neither focus nor pause ever reaches the world from here.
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

// Queues a normal quit event, so the world is not quit inside this call and the listeners see the
// event too.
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
    // After the first event the rest of the queue is drained, so a burst is handled in one call.
    // On a timeout nothing is handled.
    if (SDL_WaitEventTimeout(&e, ms)) {
        handle(e, world);
        PollEvents(world);
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::AddEventListener(Listener listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

// An unknown id, or one already removed, is ignored.
void Window::RemoveEventListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first == id) {
            listeners_.erase(listeners_.begin() + static_cast<long>(i));
            return;
        }
}

} // namespace Engine
