// fetch() for the application's schemes, which Chromium's fetch refuses here: the request goes through
// XMLHttpRequest, which reaches them, and comes back as a Response. Page world; other URLs are untouched.
(function () {
    'use strict';
    var schemes = /* @SCHEMES@ */[];
    var nativeFetch = window.fetch;
    if (typeof nativeFetch !== 'function') return;

    function headersOf(xhr) {
        var headers = new Headers();
        xhr.getAllResponseHeaders().trim().split(/[\r\n]+/).forEach(function (line) {
            var colon = line.indexOf(':');
            if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
        });
        return headers;
    }

    function viaXhr(request, body) {
        return new Promise(function (resolve, reject) {
            var xhr = new XMLHttpRequest();
            var signal = request.signal;
            function abort() { xhr.abort(); }
            xhr.open(request.method, request.url, true);
            xhr.responseType = 'arraybuffer';
            xhr.withCredentials = request.credentials === 'include';
            request.headers.forEach(function (value, name) { xhr.setRequestHeader(name, value); });
            xhr.onload = function () {
                if (signal) signal.removeEventListener('abort', abort);
                var empty = xhr.status === 204 || xhr.status === 304;
                resolve(new Response(empty ? null : xhr.response,
                                     { status: xhr.status, statusText: xhr.statusText, headers: headersOf(xhr) }));
            };
            xhr.onerror = xhr.ontimeout = function () { reject(new TypeError('Failed to fetch')); };
            xhr.onabort = function () { reject(new DOMException('The user aborted a request.', 'AbortError')); };
            if (signal) {
                if (signal.aborted) { reject(new DOMException('The user aborted a request.', 'AbortError')); return; }
                signal.addEventListener('abort', abort);
            }
            xhr.send(body);
        });
    }

    window.fetch = function fetch(input, init) {
        var request;
        try { request = new Request(input, init); } catch (e) { return Promise.reject(e); }
        var scheme = '';
        try { scheme = new URL(request.url).protocol; } catch (e) { }
        if (schemes.indexOf(scheme) < 0) return nativeFetch.apply(this, arguments);
        if (request.method === 'GET' || request.method === 'HEAD') return viaXhr(request, null);
        return request.arrayBuffer().then(function (body) { return viaXhr(request, body); });
    };
})();
