#pragma once
// The jelly's view: shows the piece held inside the jelly.
#include <string>
#include <string_view>

#include "board/elimateGridInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class jellyControll : public engine::Component {
  public:
    engine::Ref<engine::GameObject> imageObj;  // template: parent of the inner piece
    ::elimateGridInfo::Ptr elimateGridInfo;    // row of the inner piece

    // Shows the element named by a plain id key ("3"); keys with an extension ("3.1"),
    // empty keys and unknown ids show nothing.
    void createTempObj(std::string_view keyValue);
    // The template for one hit count given as "n"; empty for any other parameter text.
    std::string reloveConfigData(int mId, std::string_view parmas) const;
    // From per-hit entries "1,tplA;2,tplB": the template of entry `blood`, else the row's own.
    std::string getobjName(std::string_view str, int blood) const;
};
