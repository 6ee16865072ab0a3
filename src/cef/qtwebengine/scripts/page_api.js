// Runs at document creation in every frame, in the page's own world, before the page's scripts: the one
// thing of ours a page can see. The bridge itself lives in the application world (bridge.js).
(function () {
    'use strict';
    // @PROTOCOL@
    // Taken now, before the page's scripts can replace them.
    var stringify = JSON.stringify;
    var replace = String.prototype.replace;
    var dispatch = EventTarget.prototype.dispatchEvent;
    var Custom = CustomEvent;
    var isInteger = Number.isInteger;
    var finite = isFinite;
    var toText = String;
    var doc = document;
    var later = queueMicrotask;
    var push = Array.prototype.push;
    // Calls the bridge did not hear: document.open() erased its listener, which it adds again once it
    // hears the document emptied, before the next microtask of ours.
    var unheard = [];

    // @TYPED_API@

    function deliver(text) {
        return !dispatch.call(doc, new Custom(PROTOCOL.EventCall, { detail: text, cancelable: true }));
    }
    function retry() {
        var texts = unheard;
        unheard = [];
        for (var i = 0; i < texts.length; ++i) deliver(texts[i]);
    }

    function encode(value) {
        switch (typeof value) {
        case 'boolean': return [PROTOCOL.TagBool, value];
        case 'string': return [PROTOCOL.TagString, value];
        case 'number':
            if (isInteger(value) && value >= -2147483648 && value <= 2147483647) return [PROTOCOL.TagInt, value];
            if (finite(value)) return [PROTOCOL.TagDouble, value];
            return [PROTOCOL.TagNonFinite, toText(value)];
        default: return [PROTOCOL.TagNull];
        }
    }

    Object.defineProperty(window, 'executeCefFunction', {
        value: function () {
            var args = [];
            for (var i = 0; i < arguments.length; ++i) args[i] = encode(arguments[i]);
            // Escaped, because Qt's JSON reader drops a U+FEFF that starts a string.
            var text = replace.call(stringify(args), /\uFEFF/g, '\\ufeff');
            if (unheard.length === 0 && deliver(text)) return;
            if (unheard.length === 0) later(retry);
            push.call(unheard, text);
        },
        writable: false,
        configurable: false
    });
})();
