#!/usr/bin/env python3
"""Puts the site together: the page, the programs and the fonts; the gallery, its scripts made by
tools/cellscript and its pictures by the native headless Voxora; the list of served files
(files.json), the offline worker (sw.js) with this build's list and version, and a gzip'd copy
of every file that compresses, for a server that sends it.

Usage: site.py SITE NATIVE_BIN FONTS GALLERY CELLSCRIPT WORK FILE...
"""
import hashlib
import html
import gzip
import json
import os
import base64
import shutil
import subprocess
import sys
import zlib

SITE, NATIVE_BIN, FONTS, GALLERY, CELLSCRIPT, WORK = sys.argv[1:7]
FILES = sys.argv[7:]
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(text):
    sys.stderr.write('site.py: ' + text + '\n')
    sys.exit(1)


def write(path, data):
    """Writes only what changed, so the served files keep their times."""
    if isinstance(data, str):
        data = data.encode()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path + '.new', 'wb') as f:
        f.write(data)
    os.replace(path + '.new', path)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def link_value(script):
    """The #script= value: raw deflate, base64url without padding."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(script.encode()) + packer.flush()
    return base64.urlsafe_b64encode(packed).decode().rstrip('=')


def gallery():
    """Each pattern of the listing: its script, its picture and its entry in gallery.html."""
    entries = []
    with open(os.path.join(GALLERY, 'GALLERY'), encoding='utf-8') as f:
        listing = [l.split(None, 2) for l in f.read().splitlines() if l.strip() and not l.startswith('#')]
    for cells, steps, text in listing:
        name = os.path.splitext(cells)[0]
        title, _, about = text.partition('|')
        source = os.path.join(GALLERY, cells)
        make = [sys.executable, CELLSCRIPT, '--pause', '250', '--next', steps, source]
        script = subprocess.run(make, check=True, capture_output=True, text=True).stdout
        shot = subprocess.run(make[:2] + ['--snapshot', name + '.png'] + make[2:], check=True,
                              capture_output=True, text=True).stdout
        run_dir = os.path.join(WORK, 'gallery-run', name)
        shutil.rmtree(run_dir, ignore_errors=True)
        os.makedirs(run_dir)
        write(os.path.join(run_dir, 'script.txt'), shot)
        env = {k: v for k, v in os.environ.items() if not k.startswith('PC_')}
        env['PC_SCRIPT'] = 'script.txt'
        ran = subprocess.run([os.path.join(NATIVE_BIN, 'voxora'), FONTS], cwd=run_dir, env=env,
                             capture_output=True, text=True)
        # The script is used up with the picture on the screen: status 3.
        if ran.returncode != 3 or not os.path.exists(os.path.join(run_dir, name + '.png')):
            fail('%s: the native run ended with %d: %s' % (cells, ran.returncode, ran.stderr.strip()))
        write(os.path.join(SITE, 'gallery', name + '.png'), read(os.path.join(run_dir, name + '.png')))
        write(os.path.join(SITE, 'gallery', name + '.txt'), script)
        write(os.path.join(SITE, 'gallery', cells), read(source))
        entries.append(
            '<figure>\n  <a class="replay" href="index.html#script=%s"><img src="gallery/%s.png" width="640" '
            'height="350" alt="%s: the perspective picture"></a>\n  <figcaption><b>%s</b> %s<br>'
            '<a class="replay" href="index.html#script=%s">Replay it</a> · '
            '<a class="replay" href="index.html?script=gallery/%s.txt">the same from its script file</a> · '
            '<a href="gallery/%s">the cell list</a> · %s generations</figcaption>\n</figure>'
            % (link_value(script), name, html.escape(title.strip()), html.escape(title.strip()),
               html.escape(about.strip()), link_value(script), name, cells, steps))
    page = read(os.path.join(HERE, 'page', 'gallery.html')).decode()
    write(os.path.join(SITE, 'gallery.html'), page.replace('<!-- patterns -->', '\n'.join(entries)))


def main():
    for f in FILES:
        write(os.path.join(SITE, os.path.basename(f)), read(f))
    gallery()
    # Everything served, but not the worker itself and the gzip'd copies.
    served = {}
    for root, _, names in os.walk(SITE):
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), SITE).replace(os.sep, '/')
            if rel.endswith('.gz') or rel in ('sw.js', 'files.json') or rel.endswith('.new'):
                continue
            served[rel] = os.path.getsize(os.path.join(root, n))
    version = hashlib.sha256()
    for rel in sorted(served):
        version.update(rel.encode() + b'\0' + read(os.path.join(SITE, rel)))
    version = version.hexdigest()[:16]
    write(os.path.join(SITE, 'files.json'),
          json.dumps({'version': version, 'files': dict(sorted(served.items()))}, indent=1) + '\n')
    worker = read(os.path.join(HERE, 'page', 'sw.js')).decode()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace(
        "['@FILES@']", json.dumps(sorted(served) + ['files.json']))
    write(os.path.join(SITE, 'sw.js'), worker)
    for rel in list(served) + ['files.json', 'sw.js']:
        path = os.path.join(SITE, rel)
        data = read(path)
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) < len(data) * 0.9:
            write(path + '.gz', packed)
        elif os.path.exists(path + '.gz'):
            os.remove(path + '.gz')


main()
