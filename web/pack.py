#!/usr/bin/env python3
"""Packs the generated assets into the site's bundles and writes build.json.

  web/pack.py ASSETS_DIR SITE_DIR

A phone downloads what it plays: the start bundle holds everything the first
start, the title, the map and world 0 read; each further world's fighters
come in a bundle of their own, fetched when that world is first played. A
bundle is its files end to end; build.json names each file's place in it,
its size and SHA-256, so the page checks it before anything is written.
Bundles are named by their content, so a browser may keep them for good.
"""
import hashlib
import json
import os
import re
import sys

WORLDS = 5
# A world's own files beyond world 0. The atlases' per-world pages stay in
# the start bundle: an atlas is read once, and a page absent then would stay
# absent (engine/render/SpriteAtlas).
WORLD_FILE = re.compile(r'^CharacterResources/P_CharacterResources_Campaign(\d+)\.(json|ltx)$')
# The page has no system fonts: the first of the game's UI fonts
# (app/GameIdentity.cpp) found here is packed at the same path.
FONTS = [
    '/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf',
    '/usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf',
    '/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf',
    '/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf',
    '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf',
]
# Build-system files beside the generated ones; nothing reads them.
# Build files, and the half-size page copies that only small desktop windows
# read (the page never asks for them).
LEFT_OUT = re.compile(r'(^|/)(CMakeFiles/|Makefile$|cmake_install\.cmake$|\.[^/]*$)|_half\.ltx$')


def listing(assets):
    for top, dirs, files in os.walk(assets):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(top, name), assets).replace(os.sep, '/')
            if not LEFT_OUT.search(rel):
                yield rel


def write_bundle(site, name, entries):
    """entries: (path in the page's file system, file on disk)."""
    blob = bytearray()
    files = []
    for target, source in entries:
        with open(source, 'rb') as f:
            data = f.read()
        files.append([target, len(blob), len(data)])
        blob += data
    digest = hashlib.sha256(blob).hexdigest()
    file = '%s.%s.bundle' % (name, digest[:16])
    path = os.path.join(site, file)
    if not os.path.exists(path) or os.path.getsize(path) != len(blob):
        with open(path + '.new', 'wb') as f:
            f.write(blob)
        os.replace(path + '.new', path)
    return {'name': name, 'file': file, 'size': len(blob), 'sha256': digest, 'files': files}


def main():
    assets, site = sys.argv[1], sys.argv[2]
    font = next((f for f in FONTS if os.path.isfile(f)), None)
    if not font:
        sys.exit('web/pack.py: none of the UI fonts is installed (scripts/setup installs them)')
    start = []
    worlds = {w: [] for w in range(1, WORLDS)}
    for rel in listing(assets):
        m = WORLD_FILE.match(rel)
        entry = ('/assets/' + rel, os.path.join(assets, rel))
        if m and int(m.group(1)) in worlds:
            worlds[int(m.group(1))].append(entry)
        else:
            start.append(entry)
    start.append((font, font))
    bundles = [write_bundle(site, 'start', start)]
    for w, entries in worlds.items():
        if not entries:
            sys.exit('web/pack.py: no files of world %d in %s' % (w, assets))
        b = write_bundle(site, 'world%d' % w, entries)
        b['world'] = w
        bundles.append(b)
    keep = {b['file'] for b in bundles}
    for old in os.listdir(site):
        if old.endswith('.bundle') and old not in keep:
            os.remove(os.path.join(site, old))
    text = json.dumps({'bundles': bundles}, separators=(',', ':')) + '\n'
    target = os.path.join(site, 'build.json')
    if not os.path.exists(target) or open(target).read() != text:
        with open(target + '.new', 'w') as f:
            f.write(text)
        os.replace(target + '.new', target)


if __name__ == '__main__':
    main()
