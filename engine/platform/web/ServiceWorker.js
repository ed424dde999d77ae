// The page's service worker (sw.js beside index.html): keeps the page's files of one version in
// the browser's cache, so that after one visit the game starts and plays with no network.
//
// The build writes the version and the file list in place of the two markers below
// (tools/web/finish-page.py); every address is relative to the worker's own folder, so the page
// works from any static host under any path. A new version (a changed sw.js, which the browser
// looks for at every visit) is downloaded whole beside the old one, then takes over at once and
// the old version's cache goes: a page already running has all its files (its loader downloads
// them at its start), and the next start is the new version's.
'use strict';

var version = /*TRUNDLE_VERSION*/'unbuilt'/*TRUNDLE_VERSION*/;
var files = /*TRUNDLE_CACHED*/[]/*TRUNDLE_CACHED*/;
// One cache per version and folder: pages of other folders of the same host keep theirs.
var prefix = 'trundlebeak ' + self.registration.scope + ' ';
var cacheName = prefix + version;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(cacheName).then(function(cache) {
    // From the server, not from the browser's HTTP cache, so that the version is whole.
    return cache.addAll(files.map(function(file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(prefix) === 0 && name !== cacheName;
    }).map(function(name) { return caches.delete(name); }));
  }));
});

// The page's files from the cache, whatever the address's query (its command line); anything
// else from the network; the page itself from the cache when the network fails.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function(cache) {
    return cache.match(request, { ignoreSearch: true }).then(function(kept) {
      if (kept) return kept;
      return fetch(request).catch(function(error) {
        if (request.mode !== 'navigate') throw error;
        return cache.match('index.html').then(function(page) {
          if (page) return page;
          throw error;
        });
      });
    });
  }));
});
