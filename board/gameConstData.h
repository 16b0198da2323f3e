#pragma once
// The board's fixed dimensions and the accessor of the per-level data files, which are parsed
// on first use and kept for the rest of the run. One instance lives in the board scene.
#include <map>
#include <memory>

#include "board/levelBean.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class gameConstData : public engine::Component {
  public:
    static inline engine::Ref<gameConstData> i;
    static inline int GridWith = 70;
    static inline int GridHeight = 70;
    static inline int gridSizeW = 9;
    static inline int gridSizeH = 9;

    int CurrentGridSizeW = 9;
    int CurrentGridSizeH = 9;
    float currentScale = 1;  // the board scale of the last build
    int boomRange = 2;       // bomb radius

    void Awake() override;

    // The parsed file "level" + levelId; null when its text is missing, empty or unreadable
    // (logged). A successful parse is kept; a failure is tried again on the next call.
    static std::shared_ptr<const levelBean> getLevelData(int levelId);
    // Forgets the parsed files (tests, reloads).
    static void ClearLevelCache();
    // Serves `bean` as file "level" + levelId from now on (tests and tools; null forgets it).
    static void SetLevelData(int levelId, std::shared_ptr<const levelBean> bean);
    // Parses one data-file text; null with a log line naming `origin` when it is unreadable.
    static std::shared_ptr<const levelBean> ParseLevelText(std::string_view text,
                                                           std::string_view origin);

    // The scene's instance, or the default values when there is none.
    static float CurrentScale();
    static int BoomRange();

  private:
    static inline std::map<int, std::shared_ptr<const levelBean>> levelCache_;
};
