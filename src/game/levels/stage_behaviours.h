#pragma once
// Gives the stage kinds their behaviour: what each placed object becomes when its stage
// loads, and the kinds that only object templates use (projectiles).
namespace eng {
class StageKinds;
class TemplateLibrary;
}  // namespace eng

void AttachStageBehaviours(eng::StageKinds& kinds);
