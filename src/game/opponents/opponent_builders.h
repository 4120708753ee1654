#pragma once
// What a stage's "Guard" and "Boss" objects become when their stage loads: figures
// with the vision kit, a weapon holder and their controllers.
namespace eng {
class Object;
struct StageObject;
}  // namespace eng

void BuildGuard(eng::Object& guard, const eng::StageObject& description);
void BuildBoss(eng::Object& boss, const eng::StageObject& description);
