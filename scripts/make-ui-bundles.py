#!/usr/bin/env python3
"""Writes the SDK's UI bundles "wz" (normal) and "jf" (review) under assets/streaming/AB/Android.

Each bundle entry "<Panel>.json" names the engine template that builds the panel; the review
bundle's templates carry the suffix "Score". Add a panel to PANELS and run the script again.
The archives come out byte for byte the same for the same list (fixed entry times).
"""
import json
import os
import zipfile

PANELS = [
    "PromptPanel",
    "NotifyPanel",
    "WxTipPanel",
    "YSPanel",
    "AgeTipPanel",
    "VerifiedPanel",
    "PushInternal",
    "ScanCodePanel",
    "ApprenticePanel",
    "ApprenticeTxPanel",
    "RoulettePanel",
    "CQGPanel",
    "SignInPanel",
    "SurpriseBoxPanel",
    "HourlyKillEnterPanel",
    "HourlyKillPanel",
    "GuogKillPanel",
    "GuogKillEnterPanel",
    "GuogKillTxPanel",
    "RewardRedBagPanel",
    "CloseRedBagPanel",
    "RedBagItem",
    "PropItem",
    "GMPanel",
    "ShopPanel",
    "RedBagBalanceNewPanel",
    "RedBagBalancePanel",
    "TxOKPanel",
    "StepHelpPanel",
    "StepCountPanel",
]

BUNDLES = {
    "wz": {"dependencies": ["vt_cash", "vt_common"], "suffix": ""},
    "jf": {"dependencies": ["vt_score", "vt_common"], "suffix": "Score"},
}

FIXED_TIME = (2024, 1, 1, 0, 0, 0)


def write_bundle(folder, name, layout):
    path = os.path.join(folder, name)
    entries = [("manifest.json", json.dumps({"name": name, "dependencies": layout["dependencies"]}))]
    for panel in sorted(PANELS):
        entries.append((panel + ".json", json.dumps({"template": panel + layout["suffix"]}, indent=2)))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, text in entries:
            info = zipfile.ZipInfo(entry, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))
    print(path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "assets", "streaming", "AB", "Android")
    for name, layout in BUNDLES.items():
        write_bundle(folder, name, layout)


if __name__ == "__main__":
    main()
