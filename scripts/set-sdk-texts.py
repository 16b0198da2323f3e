#!/usr/bin/env python3
"""Sets entries of the SDK's packaged text table (stored scrambled).

    scripts/set-sdk-texts.py CN TIPS_15='确定花费%s%y购买吗？' TIPS_16='余额不足'

The table assets/resources/Vantrel/Config/Language<LANG>/LanguageConfig.json is
{"data": Base64(JSON)} whose values are the UTF-8 bytes XOR the build's LanguageKey, in Base64.
Entries keep their order; a new entry goes last. Run it again after a merge to re-apply texts.
"""
import base64
import json
import os
import sys


def main(argv):
    if len(argv) < 3 or argv[1] not in ("CN", "EN"):
        print(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "assets", "resources", "Vantrel", "VaAppConfig.json")) as f:
        key = json.load(f)["LanguageKey"] & 0xFF
    path = os.path.join(root, "assets", "resources", "Vantrel", "Config",
                        "Language" + argv[1], "LanguageConfig.json")
    with open(path, encoding="utf-8") as f:
        outer = json.load(f)
    table = json.loads(base64.b64decode(outer["data"]).decode("utf-8"))
    for pair in argv[2:]:
        name, sep, text = pair.partition("=")
        if not sep:
            print("not NAME=TEXT: " + pair)
            return 2
        table[name] = base64.b64encode(bytes(b ^ key for b in text.encode("utf-8"))).decode()
    data = base64.b64encode(json.dumps(table, indent=2).encode("utf-8")).decode()
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps({"data": data}, indent=2) + "\n")
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
