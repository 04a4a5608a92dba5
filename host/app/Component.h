#pragma once

#include "host/app/Routine.h"

namespace Quorvane::Host {

class Host;

// A part of the game the host drives: Start() once before its first Update(), then Update()
// every frame, then LateUpdate() after every Update() and routine of the frame (the interface
// layer draws there, so it shows the frame's final state).
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // The host this component was added to; only valid once added.
    Host& GetHost() const { return *_host; }

    // Starts a routine that stops when this component is destroyed.
    RoutineId StartRoutine(Routine routine);

private:
    friend class Host;
    Host* _host = nullptr;
    bool _started = false;
    RoutineOwner _routines;
};

} // namespace Quorvane::Host
