#pragma once
// A label and a picture that follow the SDK's feature kinds: TitleCtrl puts the kind's title
// from the text table into its label (kinds without one keep the template's text); IconCtrl
// loads the kind's web picture into its raw image once the configuration says cash features
// are on, and never replaces a picture it already shows.
#include <memory>

#include "engine/core/Component.h"
#include "sdk/core/SDKManager.h"

namespace vantrel {

class AsyncDownload;
struct EventParam;

class TitleCtrl : public engine::Component {
  public:
    EIConType TextType = EIConType::None;

    void setText();
    void Start() override { setText(); }
};

class IconCtrl : public engine::Component {
  public:
    IconCtrl();
    ~IconCtrl() override;

    EIConType IconType = EIConType::None;

    void setIcon();
    // INIT_OVER: the configuration may have switched cash features on.
    void onInit(const EventParam* p);

    void Awake() override;
    void Start() override { setIcon(); }
    void OnDestroy() override;

  private:
    std::unique_ptr<AsyncDownload> loader_;
};

}  // namespace vantrel
