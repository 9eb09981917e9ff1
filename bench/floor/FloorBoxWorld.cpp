// The physics a match frame cannot do without: a bare Box2D world of the
// board's 49 boxes (7 columns of 7, the board's cell pitch and element size)
// on a static floor and walls, every body kept awake, stepped 0.02 s with
// 8 velocity and 3 position iterations per benchmark iteration.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

namespace {

void BM_FloorBoxWorldStep(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef ground;
    b2Body* walls = world.CreateBody(&ground);
    b2PolygonShape floor;
    floor.SetAsBox(2.5f, 0.1f, b2Vec2(1.65f, -0.375f), 0.0f);
    walls->CreateFixture(&floor, 0.0f);
    b2PolygonShape left;
    left.SetAsBox(0.1f, 4.0f, b2Vec2(-0.375f, 3.5f), 0.0f);
    walls->CreateFixture(&left, 0.0f);
    b2PolygonShape right;
    right.SetAsBox(0.1f, 4.0f, b2Vec2(3.675f, 3.5f), 0.0f);
    walls->CreateFixture(&right, 0.0f);

    constexpr float kPitch = 0.55f;
    b2PolygonShape box;
    box.SetAsBox(0.25f, 0.25f);
    b2Body* bodies[49];
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 7; ++row) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.allowSleep = false;
            def.position.Set(static_cast<float>(column) * kPitch, static_cast<float>(row) * kPitch);
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            fixture.friction = 0.0f;
            body->CreateFixture(&fixture);
            bodies[column * 7 + row] = body;
        }
    }
    // Settled first, as the board is in steady play.
    for (int i = 0; i < 200; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) {
        world.Step(0.02f, 8, 3);
        benchmark::DoNotOptimize(bodies[48]->GetPosition());
    }
    state.counters["awake"] = static_cast<double>(bodies[0]->IsAwake() + bodies[48]->IsAwake());
}
BENCHMARK(BM_FloorBoxWorldStep)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
