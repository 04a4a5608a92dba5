#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "host/app/Application.h"
#include "host/app/Component.h"
#include "host/app/FrameClock.h"
#include "host/app/Routine.h"
#include "host/assets/AssetStore.h"
#include "host/gfx/DrawList.h"
#include "host/gfx/Picture.h"
#include "host/gfx/RenderQueue.h"
#include "host/input/Input.h"
#include "host/scene/Scene.h"

namespace Quorvane::Host {

// What the game sees of the platform, whichever backend runs it: the frame clock, routines,
// input, the 3D scene, the 2D draw list of the frame, the packaged assets and the application.
// The backends (SdlHost, HeadlessHost) drive frames through RunFrame().
class Host {
public:
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host();

    FrameClock& Clock() { return _clock; }
    RoutineRunner& Routines() { return _routines; }
    Quorvane::Host::Input& Input() { return _input; }
    Quorvane::Host::Scene& Scene() { return _scene; }
    // The 2D geometry of the frame (interface, overlay), drawn over the scene. Cleared at the
    // start of every frame.
    DrawList& Draw2D() { return _draw2D; }
    AssetStore& Assets() { return _assets; }
    // The packaged pictures as textures, shared by every screen and scene that draws them.
    PictureTextures& Pictures() { return _pictures; }
    Application& App() { return *_app; }
    // The 3D pass prepared by the last frame.
    const RenderQueue& LastRenderQueue() const { return _renderQueue; }

    // Adds a component; its Start() runs at the beginning of the next frame's updates.
    Component& Add(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Destroys a component at the end of the current frame (safe from inside its own Update).
    void Remove(Component& component);
    size_t ComponentCount() const { return _components.size(); }

protected:
    Host(std::unique_ptr<Application> app, std::filesystem::path assetsRoot);

    // One frame of everything but the GPU: advance the clock by `unscaledDelta`, take the screen
    // size, apply input, run Start/Update, routines and LateUpdate, drop removed components, and
    // prepare the render queue.
    void RunFrame(float unscaledDelta, int32_t screenWidth, int32_t screenHeight);

    // Destroys every component, newest first (a backend does so while its device still exists).
    void DestroyComponents();

private:
    void DestroyRemoved();

    FrameClock _clock;
    RoutineRunner _routines{_clock};
    Quorvane::Host::Input _input;
    Quorvane::Host::Scene _scene;
    DrawList _draw2D;
    RenderQueue _renderQueue;
    AssetStore _assets;
    PictureTextures _pictures{_assets};
    std::unique_ptr<Application> _app;
    std::vector<Component*> _removed;
    // Last, so components go first: they may hold scene nodes, textures and routines.
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace Quorvane::Host
