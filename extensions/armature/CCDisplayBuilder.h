// Makes display nodes from display records (sprite skins, nested armatures, particle systems)
// and moves the current display of a bone every frame after the bone.
#pragma once

#include <string>

#include "extensions/armature/CCDatas.h"

namespace engine {
class CCNode;
class CCParticleSystemQuad;
namespace extension {

class CCBone;
class CCDecorativeDisplay;
class CCSkin;

class CCDisplayBuilder
{
  public:
    static void addDisplay(CCBone* bone, CCDecorativeDisplay* display, CCDisplayData* displayData);
    static void createDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void updateDisplay(CCBone* bone, float dt, bool dirty);

    static void addSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, CCSpriteDisplayData* displayData);
    static void createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, const std::string& displayName,
                                  CCSkin* skin);
    static void addArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display, CCArmatureDisplayData* displayData);
    static void createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void addParticleDisplay(CCBone* bone, CCDecorativeDisplay* display, CCParticleDisplayData* displayData);
    static void createParticleDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void updateParticleDisplay(CCBone* bone, CCParticleSystemQuad* particle, float dt);
    // Hands a particle system to the bone's armature without making it a child.
    static void adoptParticleSystem(CCBone* bone, CCParticleSystemQuad* particle);
};

} // namespace extension
} // namespace engine
