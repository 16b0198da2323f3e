/*
 * Answers the real-name check from local storage, false when nothing is stored.
 */
#include "sdk/core/Wenlix.h"

#include "framework/Storage.h"

namespace vantrel {

bool Wenlix::IsRealName() {
    return StorageMgr::Storage::getBool("WenlixRealName", false);
}

}  // namespace vantrel
