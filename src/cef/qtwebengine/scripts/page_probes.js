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
    // A value is first copied: a Date as its milliseconds, and as null each value Qt cannot carry
    // (undefined, a function, a symbol, a number that is not finite) and an object where it recurs
    // inside itself; binary data and regular expressions as they are, for JSON to read as objects.
    // The copy goes as its JSON text, exact to the UTF-16 unit where Qt's own conversion would replace
    // a lone surrogate and would recurse without bound.
    var MAX_DEPTH = %1;
    var LIMIT = %2;
    var stringify = JSON.stringify;
    var tooDeep = false;
    var getTime = Date.prototype.getTime;
    var tagOf = Object.prototype.toString;
    var opaque = { '[object RegExp]': 1, '[object ArrayBuffer]': 1, '[object SharedArrayBuffer]': 1 };
    // A property that throws as it is read counts as undefined.
    var read = function (value, key) {
        try {
            return value[key];
        } catch (e) {
            return undefined;
        }
    };
    // A Date's time; undefined for an object that only claims to be one.
    var timeOf = function (value) {
        try {
            return getTime.call(value);
        } catch (e) {
            return undefined;
        }
    };
    // An array's items or an object's own enumerable properties, each carried.
    var copyOf = function (value, path) {
        var copy;
        if (Array.isArray(value)) {
            copy = [];
            for (var i = 0; i < value.length; ++i) copy.push(carry(read(value, i), path));
            return copy;
        }
        copy = {};
        var keys = Object.keys(value);
        for (var k = 0; k < keys.length; ++k) {
            var item = carry(read(value, keys[k]), path);
            if (keys[k] === '__proto__')
                Object.defineProperty(copy, keys[k], { value: item, enumerable: true, writable: true, configurable: true });
            else copy[keys[k]] = item;
        }
        return copy;
    };
    // Nothing here throws for a plain value: an exception costs V8 more than the rest of the copy.
    var carry = function (value, path) {
        var kind = typeof value;
        if (kind === 'number') return value - value === 0 ? value : null;
        if (kind === 'string' || kind === 'boolean' || value === null) return value;
        if (kind !== 'object' || path.indexOf(value) >= 0) return null;
        if (path.length >= MAX_DEPTH) {
            tooDeep = true;
            return null;
        }
        path.push(value);
        var copy;
        try {
            var tag = tagOf.call(value);
            var time = tag === '[object Date]' ? timeOf(value) : undefined;
            if (time !== undefined) copy = time - time === 0 ? time : null;
            else copy = ArrayBuffer.isView(value) || opaque[tag] ? value : copyOf(value, path);
        } catch (e) {
            copy = null;  // a revoked Proxy, a trap that throws
        }
        path.pop();
        return copy;
    };
    // A finite number, a boolean or a plain string comes back bare (carrying a map costs the trip
    // more); any other value as {j: its JSON text}, {d: 1} deeper than MAX_DEPTH, {r: length} for a text
    // too long to come back.
    var answer = function (value) {
        var kind = typeof value;
        if (kind === 'boolean' || (kind === 'number' && value - value === 0)) return value;
        if (kind === 'string' && value.length > LIMIT) return { r: value.length };
        if (kind === 'string' && !/[\uD800-\uDFFF]/.test(value)) return value;
        tooDeep = false;
        var copy = carry(value, []);
        if (tooDeep) return { d: 1 };
        var text;
        try {
            text = stringify(copy);
        } catch (e) {
            return { e: describe(e) };
        }
        if (typeof text !== 'string') text = 'null';
        return text.length > LIMIT ? { r: text.length } : { j: text };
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
        if (typeof then !== 'function') return answer(value);
        var slot = nextSlot++;
        try {
            then.call(value, function (v) { kept[slot] = answer(v); }, function (e) { kept[slot] = { e: describe(e) }; });
        } catch (e) {
            return { e: describe(e) };
        }
        return { p: slot };
    } });
})()
// @DOCUMENT_ID@
(function () {
    // Held in the application world, where the page cannot read or set it: a new document has none.
    if (!document.__oakDocumentId)
        Object.defineProperty(document, '__oakDocumentId', { value: crypto.getRandomValues(new Uint32Array(4)).join('.') });
    return document.__oakDocumentId;
})()
// @ANSWER_GUARD@
(function (a) {
    // Whatever answers (a page may define __oakScriptCall before the helper is there), what comes back
    // is read once and bounded: a bare boolean, number or string, or a map of the helper's keys.
    var kind = typeof a;
    if (kind === 'boolean' || kind === 'number') return a;
    if (kind === 'string') return a.length > %1 ? { r: a.length } : a;
    try {
        var j = a.j, r = a.r, d = a.d, e = a.e, p = a.p, g = a.g;
        if (typeof j === 'string') return j.length > %1 ? { r: j.length } : { j: j };
        if (typeof r === 'number') return { r: r };
        if (d !== undefined) return { d: 1 };
        if (typeof e === 'string') return { e: e.length > 65536 ? e.slice(0, 65536) : e };
        if (typeof p === 'number') return { p: p };
        if (g !== undefined) return { g: 1 };
    } catch (x) {
        return { e: 'an answer that cannot be read' };
    }
    return {};
})
// @CALL_WITH_RESULT@
(typeof window.__oakScriptCall === 'function' ? window.__oakScriptCall(function () { return %1; }) : { g: 1 })
// @CALL_RESULT@
(typeof window.__oakScriptCall === 'function' ? window.__oakScriptCall(%1) : { g: 1 })
