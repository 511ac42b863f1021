#pragma once

// The engine's own work in the animation and draw phases, over the presentation systems.

namespace engine {

class Engine;

// Animation controllers, particle effects, trails, sounds that run out, presentation physics.
void RunAnimationPhase(Engine& engine);
// Builds the frame's draw list, hands it and the frame's sound events to the back ends.
void RunDrawPhase(Engine& engine);

} // namespace engine
