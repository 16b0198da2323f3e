/*
 * Checks how a particle emitter creates, ages, moves and removes its particles, by counting them
 * after a known number of 1/60 s frames. Emitters are built through Make, which sets them up while
 * inactive and then enables them, and that starts the run. A run emits from bursts and from a rate
 * until its duration is over, while the particles live on for their own lifetime; the emitter
 * reports that it has stopped once both have ended. The last test covers the colour gradient,
 * which needs no engine.
 */
#include "engine/anim/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Restores the global time scale after each test and supplies the builder for emitters.
class ParticleEmitterTest : public testing_support::EngineFixture {
  protected:
    void TearDown() override {
        Time::set_timeScale(1);
        EngineFixture::TearDown();
    }
    // A built emitter: settings first, then enabled (and so started, with playOnAwake).
    template <class F>
    ParticleEmitter* Make(F&& configure, const char* name = "fx") {
        auto* go = GameObject::Create(name);
        // Enabling an emitter starts it, so the settings must be in place before that. Added to an
        // active object, it would start with the defaults.
        go->SetActive(false);
        auto* e = go->AddComponent<ParticleEmitter>();
        // With no rate and no loop, the particles counted are the ones the test asks for. These
        // come before configure so that a test can override them.
        e->rateOverTime = 0;
        e->loop = false;
        configure(*e);
        go->SetActive(true);
        return e;
    }
};

TEST_F(ParticleEmitterTest, BurstCountAndExpiryAfterLifetime) {
    int stops = 0;
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.duration = 0.2f;
        p.startLifetime = 0.5f;
        // A burst starts with its time and its number of particles.
        p.bursts = {ParticleBurst{0, 20}};
    });
    // Subscribing after Make misses nothing, since enabling the emitter creates no particles
    // before the first frame.
    e->Stopped += [&] { ++stops; };
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particleCount(), 0);
    Step(1);
    EXPECT_EQ(e->particleCount(), 20) << "the burst at 0 comes on the first frame";
    // 13 frames are 0.217 s, just past the duration. The end of the run and the Stopped event are
    // separate: the event waits for the last particle.
    Step(12);
    EXPECT_FALSE(e->isPlaying()) << "the 0.2 s run is over";
    EXPECT_FALSE(e->isEmitting());
    EXPECT_EQ(e->particleCount(), 20) << "its particles live on";
    EXPECT_EQ(stops, 0);
    Step(17);  // 30 frames: the particles are 29 frames old
    EXPECT_EQ(e->particleCount(), 20);
    // The particles were born on frame 1 with age 0, so on frame 31 they are 30/60 = 0.5 s old and
    // are removed. Stopped comes on the same frame.
    Step(1);
    EXPECT_EQ(e->particleCount(), 0) << "gone once 0.5 s old";
    EXPECT_EQ(stops, 1);
    Step(30);
    EXPECT_EQ(stops, 1);
}

TEST_F(ParticleEmitterTest, RepeatedAndLoopingBursts) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        // A lifetime far longer than the test means that no particle expires, so the count is the
        // total emitted so far.
        p.startLifetime = 100;
        // Time 0.1 s, 3 particles, 2 cycles, 0.1 s apart. That gives bursts on frame 6 and frame
        // 12.
        p.bursts = {ParticleBurst{0.1f, 3, 2, 0.1f}};
        p.duration = 1;
    });
    Step(5);
    EXPECT_EQ(e->particleCount(), 0);
    Step(1);
    EXPECT_EQ(e->particleCount(), 3) << "at 0.1 s";
    Step(6);
    EXPECT_EQ(e->particleCount(), 6) << "its second cycle at 0.2 s";
    Step(60);
    EXPECT_EQ(e->particleCount(), 6) << "two cycles only";

    ParticleEmitter* looped = Make(
        [](ParticleEmitter& p) {
            p.loop = true;
            p.duration = 0.5f;
            p.startLifetime = 100;
            p.bursts = {ParticleBurst{0, 5}};
        },
        "looped");
    // 60 frames end exactly at 1.0 s, and the pass that starts there already gives its burst: 3
    // times 5 is 15.
    Step(60);
    EXPECT_EQ(looped->particleCount(), 15) << "runs start at 0, 0.5 and 1.0 s";
    EXPECT_TRUE(looped->isPlaying());
}

TEST_F(ParticleEmitterTest, RateEmitsOverTime) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.loop = true;
        p.rateOverTime = 30;
        p.startLifetime = 100;
    });
    Step(60);
    // 30 per second for one second. The tolerance of one allows for the fraction of a particle
    // that is still pending.
    EXPECT_NEAR(e->particleCount(), 30, 1);
    e->maxParticles = 40;
    // Two more seconds would bring the total to about 90, so emission must have stopped at the
    // limit, which can be changed during the run.
    Step(120);
    EXPECT_EQ(e->particleCount(), 40) << "capped";
}

TEST_F(ParticleEmitterTest, StartDelayHoldsEmission) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.startDelay = 0.5f;
        p.startLifetime = 10;
        p.bursts = {ParticleBurst{0, 4}};
    });
    // 29 frames are 0.483 s, still inside the delay; the burst at time 0 counts from its end. The
    // two frames after that leave one to spare.
    Step(29);
    EXPECT_EQ(e->particleCount(), 0);
    Step(2);
    EXPECT_EQ(e->particleCount(), 4);
}

TEST_F(ParticleEmitterTest, StopPauseAndClear) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.loop = true;
        p.rateOverTime = 60;
        p.startLifetime = 10;
    });
    Step(10);
    const int before = e->particleCount();
    EXPECT_GT(before, 0);
    // Stop ends the emission but keeps the living particles. At a lifetime of 10 s none of them
    // expires during this test.
    e->Stop();
    EXPECT_TRUE(e->isStopped());
    Step(10);
    EXPECT_EQ(e->particleCount(), before) << "no new particles, the old ones stay";

    e->Play();
    // Play and Pause follow each other with no frame between, so the particles kept from before
    // are the ones held here.
    e->Pause();
    const float age = e->particles().front().age;
    Step(10);
    // Compared exactly and not within a tolerance, because a paused emitter leaves the age
    // untouched.
    EXPECT_EQ(e->particles().front().age, age) << "paused particles do not age";
    EXPECT_TRUE(e->isPaused());
    e->Play();
    Step(1);
    EXPECT_GT(e->particles().front().age, age);

    e->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(e->particleCount(), 0);
    // Emit creates its particles at once, with no frame and without starting a run.
    e->Emit(7);
    EXPECT_EQ(e->particleCount(), 7) << "Emit works while stopped";
    e->Clear();
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ParticlesMoveWithSpeedAndGravity) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.startLifetime = 10;
        p.startSpeed = 1;
        // Direction 0 points along positive x. With no spread the path is known exactly, while
        // gravity acts on y alone.
        p.direction = 0;
        p.spread = 0;
        p.gravity = 2;
        p.bursts = {ParticleBurst{0, 1}};
    });
    Step(1);
    ASSERT_EQ(e->particleCount(), 1);
    // On the frame of its birth a particle has not moved yet, so the 30 frames that follow are
    // exactly 0.5 s of motion.
    EXPECT_FLOAT_EQ(e->particles()[0].position.x, 0);
    Step(30);
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.position.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -1.f, 1e-3f) << "0.5 s of gravity 2";
    // The exact fall is half of 2 times 0.5 squared, 0.25. Moving in steps gives a little more or
    // less depending on the order of the updates, so the bound is loose.
    EXPECT_LT(p.position.y, -0.2f);
}

TEST_F(ParticleEmitterTest, SpreadRangesAndRadius) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.startLifetime = {1, 2};
        p.startSpeed = {1, 3};
        p.startSize = {0.1f, 0.3f};
        p.direction = 90;
        p.spread = 60;
        p.radius = 0.5f;
        p.bursts = {ParticleBurst{0, 200}};
    });
    Step(1);
    ASSERT_EQ(e->particleCount(), 200);
    for (const Particle& p : e->particles()) {
        const float speed = p.velocity.magnitude();
        EXPECT_GE(speed, 1 - 1e-4f);
        EXPECT_LE(speed, 3 + 1e-4f);
        const float angle = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
        // The spread is the full width of the cone, centred on the direction: 90 minus and plus 30
        // degrees gives 60 to 120.
        EXPECT_GE(angle, 60 - 1e-3f);
        EXPECT_LE(angle, 120 + 1e-3f);
        // Particles start within the radius; speed / 60 leaves room for one frame of travel.
        EXPECT_LE(p.position.magnitude(), 0.5f + speed / 60 + 1e-4f);
        EXPECT_GE(p.lifetime, 1);
        EXPECT_LE(p.lifetime, 2);
        EXPECT_GE(p.size, 0.1f - 1e-6f);
        EXPECT_LE(p.size, 0.3f + 1e-6f);
    }
}

TEST_F(ParticleEmitterTest, OwnRandomnessLeavesTheSharedSourceAlone) {
    Random::InitState(99);
    // Draws the value that follows seed 99, then seeds again. If the emitter took even one number
    // from the shared source, the draw after its burst would differ.
    const float expected = Random::value();
    Random::InitState(99);
    Make([](ParticleEmitter& p) { p.bursts = {ParticleBurst{0, 50}}; });
    Step(1);
    EXPECT_EQ(Random::value(), expected);

    auto positions = [this](uint64_t seed) {
        // Both runs start from a fresh engine, so the seed is the only thing that can make them
        // differ. The x velocities stand for the effect because the spread makes them depend on
        // the random direction.
        Engine::Reset();
        ParticleEmitter* e = Make([seed](ParticleEmitter& p) {
            p.randomSeed = seed;
            p.spread = 90;
            p.bursts = {ParticleBurst{0, 5}};
        });
        Step(1);
        std::vector<float> xs;
        for (const Particle& p : e->particles()) xs.push_back(p.velocity.x);
        return xs;
    };
    EXPECT_EQ(positions(7), positions(7)) << "a seed replays the same effect";
    EXPECT_NE(positions(7), positions(8));
}

TEST_F(ParticleEmitterTest, ReEnablingReplaysFromClean) {
    ParticleEmitter* e = Make([](ParticleEmitter& p) {
        p.startLifetime = 10;
        p.bursts = {ParticleBurst{0, 8}};
    });
    Step(5);
    EXPECT_EQ(e->particleCount(), 8);
    e->gameObject()->SetActive(false);
    // Deactivating removes the particles immediately. With their 10 s lifetime they would
    // otherwise still be there after the restart, and the count would be 16.
    EXPECT_EQ(e->particleCount(), 0);
    e->gameObject()->SetActive(true);
    Step(1);
    EXPECT_EQ(e->particleCount(), 8) << "the pooled effect plays again";

    ParticleEmitter* idle = Make(
        [](ParticleEmitter& p) {
            p.playOnAwake = false;
            p.bursts = {ParticleBurst{0, 8}};
        },
        "idle");
    Step(5);
    // Enabling alone does not start this one, so its burst at time 0 is not given either.
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(idle->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ScaledAndUnscaledTime) {
    // Set before the emitters are made, so the scaled one sees no time pass at all. Its burst at
    // time 0 still comes, but its particles do not age.
    Time::set_timeScale(0);
    ParticleEmitter* scaled = Make([](ParticleEmitter& p) {
        p.startLifetime = 0.1f;
        p.bursts = {ParticleBurst{0, 3}};
    });
    ParticleEmitter* unscaled = Make(
        [](ParticleEmitter& p) {
            p.useUnscaledTime = true;
            p.startLifetime = 0.1f;
            p.bursts = {ParticleBurst{0, 3}};
        },
        "unscaled");
    // 30 frames are 0.5 s of real time, well beyond the 0.1 s lifetime of the unscaled particles.
    Step(30);
    EXPECT_EQ(scaled->particleCount(), 3) << "frozen at time scale 0";
    EXPECT_EQ(unscaled->particleCount(), 0) << "lived and died in real time";
}

TEST_F(ParticleEmitterTest, StopActionsRunWhenTheLastParticleIsGone) {
    ParticleEmitter* destroyed = Make([](ParticleEmitter& p) {
        p.duration = 0.1f;
        p.startLifetime = 0.2f;
        p.bursts = {ParticleBurst{0, 2}};
        p.stopAction = ParticleStopAction::Destroy;
    });
    ParticleEmitter* disabled = Make(
        [](ParticleEmitter& p) {
            p.duration = 0.1f;
            p.startLifetime = 0.2f;
            p.bursts = {ParticleBurst{0, 2}};
            p.stopAction = ParticleStopAction::Disable;
        },
        "disabled");
    (void)destroyed;
    // The particles die at 0.2 s of age, on frame 13. At frame 10 the run is over but they are
    // still alive, so the stop action has not run yet.
    Step(10);
    EXPECT_NE(Find("fx"), nullptr);
    Step(10);
    // Looked up by name because the pointer to the destroyed emitter is no longer valid. The
    // disabled one still exists and can be asked directly.
    EXPECT_EQ(Find("fx"), nullptr);
    EXPECT_FALSE(disabled->gameObject()->activeSelf());
}

TEST(ColorGradientTest, Evaluates) {
    // The keys are given out of order, and the results show that evaluation goes by their
    // positions and not by the order of the list.
    const ColorGradient g({{1, Color::blue()}, {0, Color::red()}, {0.5f, Color::white()}});
    struct Case {
        float t;
        Color expected;
    };
    // Outside 0 to 1 the nearest end colour holds. At 0.25 the result is halfway between red and
    // white, so green and blue are 0.5.
    const Case cases[] = {
        {-1, Color::red()},
        {0, Color::red()},
        {0.25f, Color{1, 0.5f, 0.5f, 1}},
        {0.5f, Color::white()},
        {0.75f, Color{0.5f, 0.5f, 1, 1}},
        {2, Color::blue()},
    };
    for (const Case& c : cases) {
        const Color v = g.Evaluate(c.t);
        EXPECT_NEAR(v.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(v.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(v.b, c.expected.b, 1e-5f) << c.t;
    }
    // A gradient without keys gives white, which leaves a colour multiplied by it unchanged.
    EXPECT_EQ(ColorGradient().Evaluate(0.3f), Color::white());
    // Alpha is blended like the other channels: halfway from 1 to 0 is 0.5.
    EXPECT_NEAR(ColorGradient::Fade(Color::white(), Color::clear()).Evaluate(0.5f).a, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace engine
