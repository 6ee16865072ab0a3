// Probes that the runtime runs in a page's application world, where the page cannot change what they
// read; each is one expression.
// @ERROR_NAME@
(function () {
    if (!String(location.href).startsWith('chrome-error:')) return '';
    var node = document.querySelector('.error-code');
    return node ? node.textContent.trim() : 'ERR_FAILED';
})()
// @LOAD_START_MARK@
(window.__oakLoadStartedHere = true)
// @LOAD_STARTED_HERE@
(window.__oakLoadStartedHere === true)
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
// @RESULT_HELPER@
(function () {
    if (typeof window.__oakScriptCall === 'function') return;
    var describe = function (e) {
        try {
            return e instanceof Error ? String(e.name) + ': ' + String(e.message) : String(e);
        } catch (x) {
            return 'an exception that cannot be described';
        }
    };
    // A Promise's settled answer, by the slot its call was given. A page can only take its own answers,
    // which it could as well never settle; the new document that ends this one fails the calls first.
    var kept = Object.create(null);
    var nextSlot = 1;
    // (call): calls call() and answers; a Promise answers {p: slot}. (slot): the answer kept for that
    // Promise, once settled. No call's script carries anything of its own, so a repeated call's script
    // is one V8 has compiled already.
    Object.defineProperty(window, '__oakScriptCall', { value: function (call) {
        if (typeof call !== 'function') {
            var found = kept[call];
            if (found === undefined) return { p: call };
            delete kept[call];
            return found;
        }
        var value, then;
        try {
            value = call();
            then = value !== null && (typeof value === 'object' || typeof value === 'function') ? value.then : undefined;
        } catch (e) {
            return { e: describe(e) };
        }
        var kind = typeof value;
        // A finite number, a string or a boolean comes back bare: carrying a map costs the trip more.
        if (kind === 'string' || kind === 'boolean' || (kind === 'number' && value - value === 0)) return value;
        if (typeof then !== 'function') return { v: value };
        var slot = nextSlot++;
        try {
            then.call(value, function (v) { kept[slot] = { v: v }; }, function (e) { kept[slot] = { e: describe(e) }; });
        } catch (e) {
            return { e: describe(e) };
        }
        return { p: slot };
    } });
})()
// @CALL_WITH_RESULT@
(typeof window.__oakScriptCall === 'function' ? window.__oakScriptCall(function () { return %1; }) : { g: 1 })
// @CALL_RESULT@
(typeof window.__oakScriptCall === 'function' ? window.__oakScriptCall(%1) : { g: 1 })
