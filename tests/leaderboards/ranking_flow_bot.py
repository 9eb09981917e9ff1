#!/usr/bin/env python3
"""A board through the real game's driver, on the default local services: an
adult ("Ana") whose board of Kesto, world 1 already holds five other players
at 100..500 wins a round of world 1 as Kesto. The board must keep its five
best, lowest first, with Ana in place of the lowest; the ranking panel opened
from the campaign map must show her in the first row and in the own row.
Usage: ranking_flow_bot.py LUCHA_BINARY DATA_DIR. Exits 1 on a failed check."""
import json, os, random, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accounts"))
import adult_fight_bot as af  # noqa: E402  (its main() runs only as a script)

check, settle = af.check, af.settle


def entry(uid, name, score):
    return json.dumps({"m_UserID": uid, "m_UserName": name, "m_UserPhotoURL": "", "m_Score": score},
                      separators=(",", ":"))


def board(g):
    a = g.cmd({"cmd": "cloud_get", "instance": "kesto_1", "path": "users_scores"})
    check(a.get("ok"), "cloud_get of the board answers")
    return [json.loads(e) for e in (a["value"] or [])]


def main():
    exe, data_dir = sys.argv[1], sys.argv[2]
    g = af.Game(exe, data_dir)
    uid = af.onboard(g)
    others = [entry("rival%d" % i, "Rival %d" % i, 100 * i) for i in range(1, 6)]
    check(g.cmd({"cmd": "cloud_set", "instance": "kesto_1", "path": "users_scores", "value": others}).get("ok"),
          "the board is preloaded")

    check(g.cmd({"cmd": "load", "scene": "Gameplay"}).get("ok"), "the match loads")
    g.cmd({"cmd": "step", "seconds": 0.5})
    st = af.win_round(g, random.Random(2))
    settle(g, 8)
    score = st["fight"]["score"]
    check(score > 500, "the won round scored more than every rival (%d)" % score)

    after = board(g)
    scores = [e["m_Score"] for e in after]
    check(len(after) == 5, "the board keeps five entries: %s" % scores)
    check(scores == sorted(scores), "lowest first: %s" % scores)
    check(sorted(e["m_UserID"] for e in after) == sorted(["rival2", "rival3", "rival4", "rival5", uid]),
          "the 100 gave way to Ana: %s" % [e["m_UserID"] for e in after])
    mine = [e for e in after if e["m_UserID"] == uid][0]
    check(mine["m_Score"] == score and mine["m_UserName"] == "Ana", "Ana's entry holds the fight's total")

    check(g.cmd({"cmd": "load", "scene": "CampaignScreen"}).get("ok"), "the map loads")
    g.cmd({"cmd": "step", "seconds": 1.5})
    path = g.state()["campaign"]["paths"]["ranking"]
    check(bool(path), "the map's ranking button is pressable for an adult")
    check(g.cmd({"cmd": "press", "path": path}).get("ok"), "the ranking opens")
    for _ in range(40):
        g.cmd({"cmd": "step", "seconds": 0.1})
        r = g.state()["ranking"]
        if r["open"] and not r["loading"] and r["rows"] and r["rows"][0]["name"]:
            break
    check(r["open"] and not r["loading"], "the panel has read its board: %s" % json.dumps(r))
    check(r["playerID"] == 0 and r["campaignID"] == 0, "it opens on Kesto, world 1")
    check(r["rows"][0]["name"] == "Ana", "Ana leads the board: %s" % r["rows"][0])
    best = sorted(after, key=lambda e: -e["m_Score"])
    check([row["name"] for row in r["rows"]] == [e["m_UserName"] for e in best],
          "five rows, best first: %s" % [row["name"] for row in r["rows"]])
    shown = "{:,}".format(best[0]["m_Score"])
    check(r["rows"][0]["score"] == shown, "the first row's score reads %s: %s" % (shown, r["rows"][0]["score"]))
    check(r["own"]["name"] == "Ana" and r["own"]["score"] == "{:,}".format(score), "the own row: %s" % r["own"])
    g.quit()
    print("ok")


main()
