/*
 * Turns the key text of a jelly's inner piece into a config row and a view built under `imageObj`,
 * and answers which template name fits a hit count. createTempObj stores the row in
 * `elimateGridInfo`; the two lookups read it, so a template query gives empty text until a row is
 * set.
 */
#include "board/jellyControll.h"

#include "board/EffectManager.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"

void jellyControll::createTempObj(std::string_view keyValue) {
    if (keyValue.empty() || CommonFunction::SplitFromStringList(keyValue, ".").size() > 1) return;
    ::elimateGridInfo::Ptr row =
        ::elimateGridInfo::GetInfoById(CommonFunction::ConvertInt(keyValue));
    if (!row) return;
    // Stored before the parent check, so the template lookups work even when there is no
    // `imageObj` to build a view under.
    elimateGridInfo = row;
    engine::GameObject* parent = imageObj.get();
    if (!parent) return;
    engine::GameObject* holder = engine::GameObject::Create("Grid", parent->transform());
    if (engine::GameObject* view = EffectManager::NewInstance(row->objName, holder->transform())) {
        view->transform()->set_localScale(engine::Vector3::one());
        view->transform()->set_localPosition(engine::Vector3::zero());
    }
}

std::string jellyControll::reloveConfigData(int /*mId*/, std::string_view parmas) const {
    const std::vector<int> values = CommonFunction::SplitFromList(parmas, ",");
    if (values.size() != 1 || !elimateGridInfo) return {};
    if (elimateGridInfo->typeExt == 1) return getobjName(elimateGridInfo->strMore, values[0]);
    return elimateGridInfo->objName;
}

std::string jellyControll::getobjName(std::string_view str, int blood) const {
    const std::vector<std::string> entries = CommonFunction::SplitFromStringList(str, ";");
    // `blood` is a position counted from 1, and the number written in the entry is not compared:
    // with "1,tplA;2,tplB", 2 reads entries[1] and gives "tplB", while 0 or 3 falls through to the
    // row's own template.
    if (blood >= 1 && static_cast<int>(entries.size()) >= blood) {
        const std::vector<std::string> parts =
            CommonFunction::SplitFromStringList(entries[static_cast<size_t>(blood - 1)], ",");
        if (parts.size() >= 2) return parts[1];
    }
    return elimateGridInfo ? elimateGridInfo->objName : std::string{};
}
