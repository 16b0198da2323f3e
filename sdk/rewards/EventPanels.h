#pragma once
// Registers the templates of the wheel, the surprise box, the piggy bank, the timed
// withdrawal events and the sign-in (both UI bundles). Idempotent.
namespace vantrel {

void RegisterEventPanels();

}  // namespace vantrel
