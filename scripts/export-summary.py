#!/usr/bin/env python3
"""Prints a short summary of a base-data export's answer (the JSON that
"/updateBaseData" returns): whether it succeeded, and each message in one or
two lines, the rejection lists cut short."""
import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        answer = json.load(f)
    messages = answer.get("data") or []
    errors = [m for m in messages if m.get("level") == 0]
    state = "exported" if answer.get("success") else "exported with rejections"
    if answer.get("errorMsg"):
        state = "export failed: " + answer["errorMsg"]
    print(f"run: base data {state} ({len(messages)} messages, {len(errors)} of them errors; "
          f"whole answer in export-answer.json)")
    for m in messages:
        lines = str(m.get("content", "")).split("\n")
        head = lines[0]
        rest = " ".join(lines[1:])
        mark = "!" if m.get("level") == 0 else " "
        if rest:
            if len(rest) > 60:
                rest = rest[:60] + "…"
            print(f"  {mark} {head} {rest}")
        else:
            print(f"  {mark} {head}")


if __name__ == "__main__":
    main(sys.argv[1])
