// Probes that the runtime runs in a page's application world, where the page cannot change what they
// read; each is one expression.
// @ERROR_NAME@
(function () {
    if (!String(location.href).startsWith('chrome-error:')) return '';
    var node = document.querySelector('.error-code');
    return node ? node.textContent.trim() : 'ERR_FAILED';
})()
// @ICON_URLS@
(function () {
    var links = document.querySelectorAll('link[rel]');
    var urls = [];
    for (var i = 0; i < links.length; ++i) {
        var rels = links[i].rel.toLowerCase().split(/\s+/);
        var isIcon = rels.indexOf('icon') >= 0 || rels.indexOf('apple-touch-icon') >= 0 ||
                     rels.indexOf('apple-touch-icon-precomposed') >= 0;
        if (isIcon && links[i].href) urls.push(links[i].href);
    }
    return urls;
})()
// @CALL_WITH_RESULT@
(function (token, call) {
    var describe = function (e) {
        try {
            return e instanceof Error ? String(e.name) + ': ' + String(e.message) : String(e);
        } catch (x) {
            return 'an exception that cannot be described';
        }
    };
    var value, then;
    try {
        value = call();
        then = value !== null && (typeof value === 'object' || typeof value === 'function') ? value.then : undefined;
    } catch (e) {
        return { e: describe(e) };
    }
    if (typeof then !== 'function') return { v: value };
    try {
        var results = window.__oakScriptResults;
        if (typeof results !== 'function') {
            var kept = Object.create(null);
            results = function (key, answer) {
                if (arguments.length > 1) {
                    kept[key] = answer;
                    return undefined;
                }
                var found = kept[key];
                delete kept[key];
                return found;
            };
            Object.defineProperty(window, '__oakScriptResults', { value: results });
        }
        then.call(value, function (v) { results(token, { v: v }); },
                  function (e) { results(token, { e: describe(e) }); });
    } catch (e) {
        return { e: describe(e) };
    }
    return { p: 1 };
})('%1', function () { return %2; })
// @CALL_RESULT@
(function (token) {
    var results = window.__oakScriptResults;
    if (typeof results !== 'function') return { g: 1 };
    var answer = results(token);
    return answer === undefined ? { p: 1 } : answer;
})('%1')
