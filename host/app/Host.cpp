/*
 * Drives one frame in a fixed order: the clock, sizes, input and draw list are made ready, then
 * components and routines run, then removed components go and the render queue is built.
 * Components live in one list in the order they were added, and removal only queues a pointer
 * until the frame's end, so the loops never lose an element midway.
 */
#include "host/app/Host.h"

#include <algorithm>

namespace Quorvane::Host {

RoutineId Component::StartRoutine(Routine routine) { return _host->Routines().Start(std::move(routine), &_routines); }

Host::Host(std::unique_ptr<Application> app, std::filesystem::path assetsRoot)
    : _assets(std::move(assetsRoot)), _app(std::move(app)) {}

Host::~Host() { DestroyComponents(); }

void Host::DestroyComponents() {
    // Newest first, and before the scene and the routines they use.
    while (!_components.empty()) {
        _components.pop_back();
    }
    // These pointers refer to components that were just destroyed.
    _removed.clear();
}

Component& Host::Add(std::unique_ptr<Component> component) {
    component->_host = this;
    _components.push_back(std::move(component));
    return *_components.back();
}

void Host::Remove(Component& component) {
    if (std::find(_removed.begin(), _removed.end(), &component) == _removed.end()) {
        _removed.push_back(&component);
    }
}

void Host::RunFrame(float unscaledDelta, int32_t screenWidth, int32_t screenHeight) {
    _clock.Advance(unscaledDelta);
    _app->SetScreenSize(screenWidth, screenHeight);
    _scene.MainCamera().SetScreenSize(screenWidth, screenHeight);
    _input.BeginFrame();
    _draw2D.Clear();

    // Indexes, not iterators: a component may add another while it updates; the newcomer starts
    // next frame.
    const size_t count = _components.size();
    // Every waiting Start() runs before the first Update(), so an Update() can rely on what the
    // others set up.
    for (size_t i = 0; i < count; ++i) {
        if (!_components[i]->_started) {
            _components[i]->_started = true;
            _components[i]->Start();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        _components[i]->Update();
    }
    _routines.Tick();
    for (size_t i = 0; i < count; ++i) {
        _components[i]->LateUpdate();
    }
    DestroyRemoved();
    // Built last, so it includes what LateUpdate() and the destructors of removed components
    // changed in the scene.
    _scene.BuildRenderQueue(_renderQueue);
}

void Host::DestroyRemoved() {
    for (Component* removed : _removed) {
        // This also ends the component's routine owner, so its routines are not resumed by the
        // next Tick().
        std::erase_if(_components, [removed](const auto& c) { return c.get() == removed; });
    }
    _removed.clear();
}

} // namespace Quorvane::Host
