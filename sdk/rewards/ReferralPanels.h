#pragma once
// The referral panels of this library: their templates in both UI bundles.
namespace vantrel {

// Registers the templates of "ApprenticePanel" and "ApprenticeTxPanel" (idempotent).
void RegisterReferralPanels();

}  // namespace vantrel
