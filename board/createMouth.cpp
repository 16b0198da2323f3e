/*
 * Restarts a particle whenever the group's CreateNewObjeact event arrives, ignoring the event's
 * payload.
 */
#include "board/createMouth.h"

#include "framework/DispathMethod.h"
#include "framework/MyDebug.h"

void createMouth::RegistEvent() {
    DispathMethod::registerEvent2(
        EventGroup, CreateNewObjeact,
        DispathMethod::MethodDelgate::Bind(this, &createMouth::OnCreateNewObjeact));
}

void createMouth::RemoveEvent() {
    // Binds the same object and method as RegistEvent, which identifies the handler to take out.
    DispathMethod::removeEvent3(
        EventGroup, CreateNewObjeact,
        DispathMethod::MethodDelgate::Bind(this, &createMouth::OnCreateNewObjeact));
}

void createMouth::OnCreateNewObjeact(const std::any& /*obj*/) {
    MyDebug::Log("createMouth 生成新的");
    if (engine::ParticleEmitter* p = particle.get()) {
        // Particles left from an earlier burst are cleared first, so quick successive events do
        // not pile up.
        p->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        p->Play();
    }
}
