#!/usr/bin/env python3
"""An adult's fights through the headless driver: the onboarding (age 30,
name "Ana"), then two won rounds of world 1. The first must raise the cloud
score record and reach the board of Kesto, world 1; before the second another
device's higher entry is written to the cloud, and the second round's total
must not lower it.
Usage: adult_fight_bot.py LUCHA_BINARY DATA_DIR. Exits 1 on a failed check."""
import json, os, random, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fight"))
import play_bot as pb  # noqa: E402


class Game(pb.Game):
    def __init__(self, exe, data_dir):
        self.p = subprocess.Popen([exe, "--headless", "--seed", "3", "--data-dir", data_dir, "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def check(ok, what):
    if not ok:
        print("FAILED:", what)
        sys.exit(1)


def settle(g, slices=40):
    for _ in range(slices):
        g.cmd({"cmd": "cloud_flush"})
        g.cmd({"cmd": "step", "seconds": 0.25})


def win_round(g, rng):
    st, why = pb.wait_turn(g)
    r0 = st["fight"]["round"]
    for _ in range(200):
        check(why == "turn", "the round ended without a turn: " + why)
        path = pb.choose(st, rng, "win")
        check(bool(path), "a chain on the board")
        g.cmd({"cmd": "drag", "cells": [list(c) for c in path], "seconds": 0.04 * len(path)})
        st, why = pb.wait_turn(g)
        if st["fight"]["round"] != r0:
            return st
    check(False, "the round was won within 200 chains")


def record(g, uid):
    a = g.cmd({"cmd": "cloud_get", "instance": "main", "path": "users_scores/" + uid + "/score"})
    check(a.get("ok"), "cloud_get answers")
    return json.loads(a["value"])


def onboard(g, name="Ana"):
    """Answers the age question as 30 and the name step; the signed-in user id."""
    for c in [{"cmd": "step", "seconds": 2}, {"cmd": "type_text", "path": "LoginCanvas/Age/Card/Age", "text": "30"},
              {"cmd": "step", "frames": 2}, {"cmd": "press", "path": "LoginCanvas/Age/Card/Confirm"},
              {"cmd": "step", "frames": 2},
              {"cmd": "type_text", "path": "LoginCanvas/Credentials_Android/Card/Name", "text": name},
              {"cmd": "step", "frames": 2}, {"cmd": "press", "path": "LoginCanvas/Credentials_Android/Card/Confirm"}]:
        check(g.cmd(c).get("ok"), json.dumps(c))
    settle(g)
    st = g.state()
    uid = st["accounts"]["userID"]
    check(st["scene"] == "TitleScreen" and uid, "signed in on the title screen")
    return uid


def main():
    exe, data_dir = sys.argv[1], sys.argv[2]
    g = Game(exe, data_dir)
    uid = onboard(g)
    check(record(g, uid)["m_Score_Kesto"] == [0, 0, 0, 0, 0], "an all-zero record")

    check(g.cmd({"cmd": "load", "scene": "Gameplay"}).get("ok"), "the match loads")
    g.cmd({"cmd": "step", "seconds": 0.5})
    rng = random.Random(1)
    st = win_round(g, rng)
    settle(g, 8)
    first = st["fight"]["score"]
    check(first > 0, "the won round scored")
    check(record(g, uid)["m_Score_Kesto"][0] == first, "the cloud record holds the round's total %d" % first)
    board = g.cmd({"cmd": "cloud_get", "instance": "kesto_1", "path": "users_scores"})
    check(board.get("ok") and any(str(first) in json.dumps(e) and uid in json.dumps(e) for e in (board["value"] or [])),
          "the board of Kesto, world 1 lists the total")

    # Another device's better score arrives in the cloud meanwhile.
    high = {"m_Score_Kesto": [first + 100000, 0, 0, 0, 0], "m_Score_Lumbo": [0, 0, 0, 0, 0]}
    check(g.cmd({"cmd": "cloud_set", "instance": "main", "path": "users_scores/" + uid + "/score",
                 "value": json.dumps(high, separators=(",", ":"))}).get("ok"), "cloud_set")
    st = win_round(g, rng)
    settle(g, 8)
    check(st["fight"]["score"] < first + 100000, "the second total is below the other device's")
    check(record(g, uid)["m_Score_Kesto"][0] == first + 100000, "the higher entry was not lowered")
    g.quit()
    print("ok")


if __name__ == "__main__":
    main()
