#!/usr/bin/env python3
"""Plays the match through the headless driver and checks every exchange.

Run from a build folder holding lucha-link:
    python3 ../tests/fight/play_bot.py --seed 7 --turns 120 --strategy win
    python3 ../tests/fight/play_bot.py --character 1 --world 2   # from the title, as a player

Each turn draws one chain through the real pointer (the driver's `drag`),
waits until the board has settled and input is back (closing tutorial panels
on the way) and compares the fight's tallies, points and countdown with the
figures of a plain chain. Exits 1 when a match stands still (the board waits
with input off, nothing plays and nothing covers it, for 10 game seconds) or
the turn never comes back.
"""
import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, exe, seed, data_dir, scene="Gameplay"):
        """scene None: the game's own start-up flow, as a player starts it."""
        where = ["--scene", scene] if scene else []
        self.p = subprocess.Popen(
            [exe, "--headless", "--seed", str(seed), "--data-dir", data_dir] + where + ["--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.watchdog = Watchdog()

    def cmd(self, c):
        self.p.stdin.write(json.dumps(c) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("lucha-link ended")
        return json.loads(line)

    def state(self):
        return self.cmd({"cmd": "state"})["state"]

    def quit(self):
        try:
            self.cmd({"cmd": "quit"})
        except (RuntimeError, BrokenPipeError):
            pass
        self.p.wait()


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def strength(n, s):
    """GetStrength in single precision: n*s + ((n - 3)*0.1 + 1)."""
    return f32(f32(n * s) + f32((n - 3) * f32(0.1) + 1))


def tutorial_close_path(st):
    hud = st.get("hud") or {}
    return (hud.get("paths") or {}).get("tutorialClose") or "HUD/Tutorial/OK"


def chains(board, max_len=15, powerups=False):
    """One path per (colour, length), found by a bounded search from every cell."""
    cells = {(int(c["x"]), int(c["y"])): c for c in board["cells"] if c["valid"]}
    found = {}
    for start, c0 in cells.items():
        if c0["powerup"] >= 0:
            continue
        colour = c0["color"]
        stack, visits = [[start]], 0
        while stack and visits < 4000:
            visits += 1
            path = stack.pop()
            if len(path) >= 3:
                found.setdefault((colour, len(path)), path)
            if len(path) >= max_len:
                continue
            x, y = path[-1]
            taken_powerup = any(cells[p]["powerup"] >= 0 for p in path)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q not in cells or q in path:
                        continue
                    e = cells[q]
                    if e["powerup"] >= 0:
                        if powerups and not taken_powerup:
                            stack.append(path + [q])
                    elif e["color"] == colour:
                        stack.append(path + [q])
    return found


def flag(section, key):
    return isinstance(section, dict) and bool(section.get(key, False))


class Watchdog:
    """A match that stands still: the board waits with input off, no exchange
    plays (neither fighter moves, no countdown step, no anger fill), no panel,
    advert or overlay covers it and nothing on the board moves, for LIMIT game
    seconds. An exchange left open with both fighters idle is the fault
    itself, so the fight's flag is reported, not required."""
    LIMIT = 10.0

    def __init__(self):
        self.since = None
        self.report = ""

    @staticmethod
    def still(s):
        if s.get("scene") != "Gameplay":
            return False
        board, fight, hud = s.get("board"), s.get("fight"), s.get("hud")
        if not all(isinstance(x, dict) for x in (board, fight, hud)):
            return False
        if any(flag(board, k) for k in ("inputActive", "dragging", "paused", "gameOver")):
            return False
        if not flag(board, "resting"):
            return False
        for c in board.get("cells", []):
            if c.get("valid") and c.get("state") in ("DESTROYED", "SELECTED"):
                return False
        if any(flag(fight, k) for k in ("playerAnimating", "enemyAnimating", "countdownPending", "angerFilling")):
            return False
        if flag(hud, "gameOver") or flag(hud, "nextFightRunning") or hud.get("overlay"):
            return False
        return not flag(s.get("ads"), "overlay")

    def check(self, s):
        """False once the match has stood still too long; `report` then says how."""
        now = s.get("time", 0.0)
        if not self.still(s):
            self.since = now
            return True
        if self.since is None:
            self.since = now
        if now - self.since < self.LIMIT:
            return True
        board = {k: v for k, v in s["board"].items() if k != "cells"}
        self.report = (f"the match stood still for {now - self.since:.1f} game seconds\n  board: {json.dumps(board)}"
                       f"\n  fight: {json.dumps(s['fight'])}\n  hud: {json.dumps(s['hud'])}")
        return False


def wait_turn(g, limit=120.0, events=None):
    """Steps until the player may play again. Returns (state, 'turn'|'gameover'|'STUCK'|'TIMEOUT'):
    STUCK when the watchdog fires (g.watchdog.report says how), TIMEOUT when
    the game keeps moving for `limit` game seconds without giving the turn back."""
    if not hasattr(g, "watchdog"):  # another script's game
        g.watchdog = Watchdog()
    t = 0.0
    while t < limit:
        g.cmd({"cmd": "step", "seconds": 0.1})
        t += 0.1
        st = g.state()
        if not g.watchdog.check(st):
            return st, "STUCK"
        b, f = st["board"], st["fight"]
        hud = f.get("hud", {})
        if b.get("paused") and g.cmd({"cmd": "press", "path": tutorial_close_path(st)}).get("ok"):
            if events is not None:
                events.append(("tutorial", hud.get("tutoPhase")))
            continue
        if hud.get("gameOver"):
            return st, "gameover"
        if hud.get("preparingNextFight"):
            continue
        # An advert or a HUD overlay covers the board: close the advert once
        # it can be closed, wait for the rest.
        ads = st.get("ads") or {}
        if ads.get("overlay") or (st.get("hud") or {}).get("overlay"):
            if ads.get("closePath") and g.cmd({"cmd": "press", "path": ads["closePath"]}).get("ok") and events is not None:
                events.append(("advert", ads.get("kind")))
            continue
        # A defeat under way ends the round soon: input may be on meanwhile.
        if (b["settled"] and b["inputActive"] and b["resting"] and not b.get("paused") and not f["angerFilling"]
                and not f["defeat"]):
            return st, "turn"
    return st, "TIMEOUT"


def choose(st, rng, strategy):
    f = st["fight"]
    enemy = f["enemyColor"]
    challenge = f["comboIds"][f["challengeCounter"]]
    plain = [c for c in range(4) if c not in (enemy, challenge)] or [c for c in range(4) if c != enemy]
    if strategy == "win":
        colours = [challenge] if rng.random() < 0.6 else [c for c in range(4) if c != enemy]
        length = rng.randrange(5, 16)
    elif strategy == "lose":
        colours, length = plain, 3
    elif strategy == "enemy":
        colours = [enemy] if rng.random() < 0.7 else list(range(4))
        length = rng.randrange(3, 16)
    else:
        colours, length = list(range(4)), rng.randrange(3, 16)
    found = chains(st["board"], powerups=strategy == "pu" or rng.random() < 0.15)
    keys = [k for k in found if k[0] in colours] or [k for k in found if k[0] != enemy] or list(found)
    if not keys:
        return None
    best = min(abs(k[1] - length) for k in keys)
    return found[rng.choice([k for k in keys if abs(k[1] - length) == best])]


def expected(f0, colour, n):
    """Tallies, points and countdown of a plain chain without powerups."""
    enemy = f0["enemyColor"]
    challenge = f0["comboIds"][f0["challengeCounter"]]
    d_player = d_enemy = points = 0.0
    if colour == enemy:
        d_player = strength(n, f0["enemyStrength"])
    else:
        ids = f0["comboIds"][:4]
        target = f0["comboTargets"][ids.index(colour)] if colour in ids else 0
        completed = target > 0 and n >= target
        d_enemy = strength(n, 3 if colour == challenge else 1.5)
        points = (100 if completed else 10) * n
    forced = colour != enemy and f0["countdown"] == 1
    if forced:
        d_player += f32(3 * f0["enemyStrength"])
    countdown = None if colour == enemy or forced else f0["countdown"] - 1
    return d_player, d_enemy, points, countdown


def swipe(g, dx, section="campaign"):
    """Drags a screen's picker strip by dx driver pixels over stepped frames and lets it settle."""
    x, y, w, h = g.state()[section]["slider"]["rect"]
    cx, cy = x + w / 2, y + h / 2
    g.cmd({"cmd": "pointer", "phase": "down", "x": cx, "y": cy})
    g.cmd({"cmd": "step", "frames": 1})
    for i in range(1, 9):
        g.cmd({"cmd": "pointer", "phase": "move", "x": cx + dx * i / 8, "y": cy})
        g.cmd({"cmd": "step", "frames": 1})
    g.cmd({"cmd": "pointer", "phase": "up", "x": cx + dx, "y": cy})
    g.cmd({"cmd": "step", "seconds": 1.5})


def wait_for(g, ready, what, seconds=10.0):
    """Steps until ready(state) holds; the state."""
    t = 0.0
    while t < seconds:
        st = g.state()
        if ready(st):
            return st
        g.cmd({"cmd": "step", "seconds": 0.25})
        t += 0.25
    raise RuntimeError(f"no {what} after {seconds} s (scene {g.state()['scene']})")


def start_from_title(g, character, world):
    """From the title as a player: swipes to `character`, CHOOSE, PLAY; on the
    map swipes card by card to `world` (its belts raised to it when needed) and
    presses play."""
    st = wait_for(g, lambda s: (s.get("title") or {}).get("paths", {}).get("choose")
                  and not s["flow"].get("dimmer", {}).get("fadingIn"), "title screen")
    key = f"Campaign_Progress{character}"
    belts = st["prefs"].get(key, 0)
    if belts < world:
        g.cmd({"cmd": "prefs_set", "key": key, "value": world})
    for _ in range(4):
        current = g.state()["title"]["slider"]["currentID"]
        if current == character:
            break
        swipe(g, -200 if current < character else 200, "title")
    title = g.state()["title"]
    if title["playerID"] != character:
        raise RuntimeError(f"the title did not pick character {character}: {title['playerID']}")
    g.cmd({"cmd": "press", "path": title["paths"]["choose"]})
    g.cmd({"cmd": "press", "path": g.state()["title"]["paths"]["play"]})
    wait_for(g, lambda s: s.get("campaign") and s["campaign"]["slider"]["state"] == "resting"
             and not s["flow"].get("dimmer", {}).get("fadingIn"), "campaign map")
    for _ in range(10):
        selected = g.state()["campaign"]["selectedWorld"]
        if selected == world:
            break
        swipe(g, -200 if selected < world else 200)
    cam = g.state()["campaign"]
    if cam["selectedWorld"] != world or not cam["paths"]["play"]:
        raise RuntimeError(f"the map did not reach world {world}: {cam['selectedWorld']}")
    g.cmd({"cmd": "press", "path": cam["paths"]["play"]})
    st = wait_for(g, lambda s: s.get("fight"), "match")
    f = st["fight"]
    if (f["playerID"], f["world"]) != (character, world):
        raise RuntimeError(f"the match plays character {f['playerID']} in world {f['world']}, "
                           f"not {character} in {world}")
    print(f"front door: title -> character {character} -> map -> world {world} -> match", flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", default="./lucha-link")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--turns", type=int, default=60)
    ap.add_argument("--strategy", choices=["win", "lose", "enemy", "pu", "mixed"], default="mixed")
    ap.add_argument("--data-dir", default=None)
    ap.add_argument("--world", "--from-map", type=int, choices=range(5), metavar="WORLD", default=None,
                    help="start at the title and play WORLD (0..4) through the title and the map")
    ap.add_argument("--character", type=int, choices=(0, 1), default=None,
                    help="with the title: the character to choose (0 Kesto, 1 Lumbo; default 0)")
    args = ap.parse_args()
    data_dir = args.data_dir or tempfile.mkdtemp(prefix="lucha-bot-")
    rng = random.Random(args.seed * 7 + len(args.strategy))
    front_door = args.world is not None or args.character is not None
    g = Game(args.exe, args.seed, data_dir, None if front_door else "Gameplay")
    if front_door:
        start_from_title(g, args.character or 0, args.world or 0)
    st, why = wait_turn(g)
    mismatches = rounds_won = turn = 0
    for turn in range(args.turns):
        if why != "turn":
            break
        f0, b0 = st["fight"], st["board"]
        path = choose(st, rng, args.strategy)
        if not path:
            print("no chain of 3 anywhere on the board")
            break
        cells = {(int(c["x"]), int(c["y"])): c for c in b0["cells"] if c["valid"]}
        colour = cells[path[0]]["color"]
        has_powerup = any(cells[c]["powerup"] >= 0 for c in path)
        n = len(path)
        g.cmd({"cmd": "drag", "cells": [list(c) for c in path], "seconds": 0.04 * n})
        events = []
        st, why = wait_turn(g, events=events)
        f = st["fight"]
        d_player = f["playerTally"] - f0["playerTally"]
        d_enemy = f["enemyTally"] - f0["enemyTally"]
        d_points = f["score"] - f0["score"]
        tag = ("E" if colour == f0["enemyColor"] else "") + ("C" if colour == f0["comboIds"][f0["challengeCounter"]] else "")
        line = (f"t{turn} r{f0['round']} colour {colour}{tag} n{n}{' powerup' if has_powerup else ''} "
                f"countdown {f0['countdown']}->{f['countdown']} player +{d_player:.2f} enemy +{d_enemy:.2f} "
                f"points +{d_points} {why} {events}")
        new_round = f["round"] != f0["round"]
        if new_round:
            rounds_won += 1
            line += f" ROUND {f0['round']}->{f['round']} health {f['playerHealth']}/{f['enemyHealth']}"
            r, w = f["round"], f["world"]
            base = [100, 110, 125, 150, 175][w]
            if (f["playerHealth"], f["enemyHealth"]) != (base + r + 1, base + 10 * (r + 1)):
                line += " <<MISMATCH round health"
                mismatches += 1
        # A tutorial closed mid-exchange gives input back early; its turn is not checked.
        if not has_powerup and not new_round and why == "turn" and not events and f0["countdown"] > 0:
            e_player, e_enemy, e_points, e_countdown = expected(f0, colour, n)
            bad = []
            if abs(d_player - e_player) > 0.02:
                bad.append(f"player +{e_player:.2f} expected")
            if abs(d_enemy - e_enemy) > 0.02:
                bad.append(f"enemy +{e_enemy:.2f} expected")
            if colour != f0["enemyColor"] and d_points != e_points:
                bad.append(f"points +{e_points:.0f} expected")
            if e_countdown is not None and f["countdown"] != e_countdown:
                bad.append(f"countdown {e_countdown} expected")
            if bad:
                line += " <<MISMATCH " + ", ".join(bad)
                mismatches += 1
        print(line, flush=True)
        if why == "STUCK":
            print("  STUCK:", g.watchdog.report)
        if why in ("STUCK", "TIMEOUT"):
            b = st["board"]
            print("  STUCK board:", {k: v for k, v in b.items() if k != "cells"})
            print("  STUCK fight:", {k: f[k] for k in ("fightResolved", "defeat", "playerAnim", "enemyAnim",
                                                      "angerFilling", "angerLit", "hud")})
            shot = os.path.join(data_dir, f"stuck-{args.seed}-{args.strategy}.png")
            g.cmd({"cmd": "screenshot", "file": shot})
            print("  screenshot:", shot)
    print(f"SUMMARY seed {args.seed} strategy {args.strategy} turns {turn + 1} rounds won {rounds_won} "
          f"end {why} mismatches {mismatches}")
    g.quit()
    return 1 if why in ("STUCK", "TIMEOUT") else 0


if __name__ == "__main__":
    sys.exit(main())
