#pragma once
// The skeletal-animation player of an object (the stand-in for the phone engines' skeleton
// components): loads a SkeletonData by name, runs an AnimationTracks state on it, and shows
// it with one child sprite renderer per slot, moved by the current animations' motion so a
// change of animation can be seen. The object's own transform is left to its owner: the
// motion moves the child "Skeleton".
//
// Set skeletonName (and initialSkinName, startingAnimation) before the object wakes, or call
// Initialize(true) after changing them. Advances in scaled time unless unscaledTime is set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTracks.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class SpriteRenderer;
class GameObject;

class SkeletonPlayer : public Component {
  public:
    SkeletonPlayer();
    ~SkeletonPlayer() override;

    std::string skeletonName;       // assets/resources/anim/<skeletonName>.json
    std::string initialSkinName;    // empty: the skeleton's default skin
    std::string startingAnimation;  // played on track 0 by Initialize when set
    bool startingLoop = false;
    // Multiplies the state's own time scale; 0 holds the current pose.
    float timeScale = 1;
    bool unscaledTime = false;
    // Given to every slot renderer (slots keep their order by creation).
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Color color = Color::white();  // tint over every slot
    MaterialPtr material;          // given to every slot renderer (nullptr = default)

    // Rebuilds the skeleton: loads the data (when not loaded yet, or always with
    // `overwrite`), applies initialSkinName, sets the setup pose and clears every track
    // (their End fires). Handlers registered on state() stay.
    void Initialize(bool overwrite = false);
    // skeletonName = name, then Initialize(true).
    void SetSkeleton(std::string name);
    // The skeleton data loaded (false for a missing or broken skeleton: every animation is
    // then missing and completes at once).
    bool valid() const { return data_ != nullptr; }
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // The animation state (tracks and notifications). Initializes first when needed.
    AnimationTracks& state();

    TrackEntryPtr SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackEntryPtr AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                               float delay = 0);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    // The name on `trackIndex`, empty when the track is empty.
    std::string currentAnimationName(int trackIndex = 0) const;
    bool HasAnimation(std::string_view animationName) const;
    float Duration(std::string_view animationName) const;

    // Shows `skinName` from now on. An unknown skin logs a warning, keeps the current one
    // and returns false.
    bool SetSkin(std::string_view skinName);
    const std::string& skinName() const { return skin_; }
    bool HasSkin(std::string_view skinName) const;
    // Slots back to their setup placement; the animations' motion applies again on the next
    // update.
    void SetToSetupPose();

    // The child moved by whole-skeleton motion, and the renderer of a slot (nullptr when
    // missing or destroyed).
    Transform* skeletonRoot() const;
    SpriteRenderer* slotRenderer(std::string_view slotName) const;
    // The sprite name a slot shows in the current skin (empty for none).
    std::string slotSprite(std::string_view slotName) const;

    void Awake() override;
    void Update() override;

  private:
    void EnsureInitialized();
    void BuildVisuals();
    void ApplyPose();

    std::unique_ptr<AnimationTracks> state_;
    std::shared_ptr<const SkeletonData> data_;
    std::string skin_;
    bool initialized_ = false;
    std::shared_ptr<const SkeletonData> builtFor_;
    Ref<GameObject> root_;
    std::vector<Ref<SpriteRenderer>> slots_;
    std::vector<std::string> shownSprites_;  // sprite name each slot renderer holds
};

}  // namespace engine
