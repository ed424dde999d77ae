#!/usr/bin/env python3
"""Finishes the web page after Emscripten linked it: the icons rendered from art/icon.svg, the web
app manifest, the service worker with the page's version and file list, and the version and the
files' sizes written into index.html for its loader. Run by the web build (cmake/Web.cmake).

Usage: finish-page.py SOURCE_DIR PAGE_DIR

The version is a digest of every file the page is made of, so that any change to any of them
makes a new version, and the same files always make the same one. Icons are rendered with
rsvg-convert, which writes the same bytes for the same SVG.
"""
import hashlib
import json
import os
import re
import subprocess
import sys

source_dir, page_dir = sys.argv[1], sys.argv[2]
web_dir = os.path.join(source_dir, 'engine', 'platform', 'web')
icon_svg = os.path.join(source_dir, 'art', 'icon.svg')
sky = '#8AE2FF'


def fail(message):
    print('finish-page: ' + message, file=sys.stderr)
    sys.exit(1)


def read(path, mode='r'):
    with open(path, mode) as file:
        return file.read()


def write(path, content, mode='w'):
    with open(path + '.new', mode) as file:
        file.write(content)
    os.replace(path + '.new', path)


def render(svg_path, size, out_name):
    out = os.path.join(page_dir, out_name)
    if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(icon_svg) \
            and os.path.getmtime(out) >= os.path.getmtime(__file__):
        return
    subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), svg_path, '-o', out + '.new'], check=True)
    os.replace(out + '.new', out)


# The icons: the badge as it is at 192 and 512 pixels, and a maskable one (the launcher cuts it
# to its own shape) with the badge inside the middle circle of 80 % on the sky blue.
render(icon_svg, 192, 'icon-192.png')
render(icon_svg, 512, 'icon-512.png')
badge = read(icon_svg)
match = re.search(r'<svg[^>]*viewBox="0 0 64 64"[^>]*>(.*)</svg>', badge, re.S)
if not match:
    fail('art/icon.svg is not a 64 x 64 SVG')
maskable = os.path.join(page_dir, 'icon-maskable.svg')
write(maskable, '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
      f'<rect width="64" height="64" fill="{sky}"/>'
      f'<g transform="translate(6.4 6.4) scale(0.8)">{match.group(1)}</g></svg>\n')
render(maskable, 512, 'icon-maskable-512.png')
os.remove(maskable)

manifest = read(os.path.join(web_dir, 'manifest.webmanifest'))
json.loads(manifest)  # stops the build when it is not JSON
write(os.path.join(page_dir, 'manifest.webmanifest'), manifest)

# The page as Emscripten made it: its loader starts index.js itself.
html_path = os.path.join(page_dir, 'index.html')
html = read(html_path)
if not re.search(r'<template id="game-script"><script[^>]*src="index.js"></script></template>', html):
    fail('index.html does not load index.js as the loader expects (the shell\'s {{{ SCRIPT }}} changed)')
downloaded = ['index.js', 'index.wasm', 'index.data']
icons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
sizes = {name: os.path.getsize(os.path.join(page_dir, name)) for name in downloaded}

digest = hashlib.sha256()
for name in downloaded + icons + ['manifest.webmanifest']:
    digest.update(name.encode() + b'\0' + read(os.path.join(page_dir, name), 'rb') + b'\0')
worker = read(os.path.join(web_dir, 'ServiceWorker.js'))
digest.update(worker.encode())
# index.html is digested before its own version is written into it.
digest.update(re.sub(r'/\*TRUNDLE_FILES\*/.*?/\*TRUNDLE_FILES\*/', '', html, flags=re.S).encode())
version = digest.hexdigest()[:16]

files = json.dumps({'version': version, 'sizes': sizes})
html, count = re.subn(r'/\*TRUNDLE_FILES\*/.*?/\*TRUNDLE_FILES\*/', lambda _: f'/*TRUNDLE_FILES*/{files}/*TRUNDLE_FILES*/',
                      html, flags=re.S)
if count != 1:
    fail('index.html has no place for the files\' sizes (/*TRUNDLE_FILES*/)')
write(html_path, html)

cached = ['index.html'] + downloaded + ['manifest.webmanifest'] + icons
worker, versions = re.subn(r"/\*TRUNDLE_VERSION\*/.*?/\*TRUNDLE_VERSION\*/", json.dumps(version), worker)
worker, lists = re.subn(r"/\*TRUNDLE_CACHED\*/.*?/\*TRUNDLE_CACHED\*/", json.dumps(cached), worker)
if versions != 1 or lists != 1:
    fail('ServiceWorker.js has no place for the version or the file list')
write(os.path.join(page_dir, 'sw.js'), worker)
print(f'finish-page: version {version}, {sum(sizes.values())} bytes downloaded')
