// Runs at document creation in every frame, in the application world, where page scripts cannot reach
// it: the channel to the host and the frame reports live here.
(function () {
    'use strict';
    // @PROTOCOL@
    var isTop = window === window.top;
    var sendHost;  // top frame: to the host over the channel; subframes: to the top frame
    var listen = [];  // [target, type, listener]: added again when document.open() erases them

    if (isTop) {
        var channel = null;
        var bridge = null;
        var keys = new WeakMap();  // one key per sending frame: a frame cannot speak for another
        var nextKey = 1;
        var misreported = new WeakSet();  // frames whose false address the host has heard of once
        // The host takes a few messages at a time: the rest wait here, in the page's own memory, up to a
        // bound past which calls are refused (and the host told how many). So a page that calls faster
        // than the host takes its calls cannot grow the host, nor hold up what the host asks of it.
        var held = [];  // [header, args], from `heldFirst` on
        var heldFirst = 0;
        var heldSize = 0;
        var taking = [];  // the sizes of the messages the host has not taken yet, oldest first
        var takingSize = 0;
        var refused = 0;
        // This document's own messages name their address only when it is not the one last sent, and
        // always this document, whose messages may reach the host after the next document's first.
        var documentId = Array.prototype.map.call(crypto.getRandomValues(new Uint32Array(2)),
                                                  function (word) { return word.toString(36); }).join('.');
        var sentUrl = null;
        // A document back from the back-forward cache may have been forgotten meanwhile.
        listen.push([window, 'pageshow', function (event) {
            if (event.persisted) sentUrl = null;
        }, true]);
        var sizeOf = function (entry) { return entry[1].length + 256; };
        var pump = function () {
            while (bridge && heldFirst < held.length) {
                var entry = held[heldFirst];
                var size = sizeOf(entry);
                if (taking.length > 0 && (taking.length >= TAKE_MESSAGES || takingSize + size > TAKE_SIZE)) return;
                held[heldFirst++] = undefined;
                heldSize -= size;
                // Taken from the front, the array is cut down once half of it is spent.
                if (heldFirst === held.length || heldFirst > 1024 && heldFirst * 2 > held.length) {
                    held = held.slice(heldFirst);
                    heldFirst = 0;
                }
                if (refused > 0) {
                    entry[0][PROTOCOL.FieldRefused] = refused;
                    refused = 0;
                }
                var header = entry[0];
                if (!(PROTOCOL.FieldKey in header)) {
                    header[PROTOCOL.FieldDocument] = documentId;
                    if (header[PROTOCOL.FieldUrl] === sentUrl) delete header[PROTOCOL.FieldUrl];
                    else sentUrl = header[PROTOCOL.FieldUrl];
                }
                taking.push(size);
                takingSize += size;
                // Written as the channel's own property setter does, but kept out of its property cache.
                channel.exec({ type: QWebChannelMessageTypes.setProperty, object: bridge.__id__,
                               property: POST_PROPERTY, value: [header, entry[1]] });
            }
        };
        // False when the call is refused for want of room.
        sendHost = function (header, args) {
            // Beyond what the channel carries whole, the host hears only that a call was too large.
            if (args.length > ARGS_LIMIT) {
                header[PROTOCOL.FieldOversize] = args.length;
                args = '';
            }
            var entry = [header, args];
            var waiting = held.length - heldFirst;
            if (waiting > 0 && (waiting >= HOLD_MESSAGES || heldSize + sizeOf(entry) > HOLD_SIZE)) {
                ++refused;
                return false;
            }
            held.push(entry);
            heldSize += sizeOf(entry);
            if (!opened) openChannel();
            pump();
            return true;
        };
        var isText = function (value, limit) {
            return typeof value === 'string' && value.length <= limit;
        };
        // The address a subframe may report, checked against the origin the browser gave its message;
        // null when it may not. A frame whose origin is opaque (sandboxed, data:, an error page) can
        // prove no address: it is named for what it is.
        var frameAddress = function (url, origin) {
            if (!isText(url, URL_LIMIT) || /[\u0000-\u001f\u007f-\u009f]/.test(url)) return null;
            if (origin === 'null') return OPAQUE_FRAME_URL;
            // An srcdoc or about:blank document has its parent's origin and says only what it is.
            if (url === 'about:srcdoc' || url === 'about:blank') return url;
            try {
                return new URL(url).origin === origin ? url : null;
            } catch (e) {
                return null;
            }
        };
        // Subframes' reports: only messages the browser delivered, under the key of the frame that
        // really sent them; an event the page made up could name any source and origin.
        listen.push([window, 'message', function (event) {
            if (!event.isTrusted) return;
            var data = event.data;
            if (!data || typeof data !== 'object' || !(PROTOCOL.Relay in data)) return;
            event.stopImmediatePropagation();
            var source = event.source;
            if (!source || source === window || source.window !== source) return;
            var relay = data[PROTOCOL.Relay];
            if (!relay || typeof relay !== 'object') return;
            var kind = relay[PROTOCOL.FieldKind];
            if (kind !== PROTOCOL.KindCall && kind !== PROTOCOL.KindPid && kind !== PROTOCOL.KindFrame &&
                kind !== PROTOCOL.KindTyped)
                return;
            var call = relay[PROTOCOL.FieldCall];
            if (kind === PROTOCOL.KindTyped && !isText(call, 64)) return;
            var key = keys.get(source);
            if (!key) {
                key = String(nextKey++);
                keys.set(source, key);
            }
            var url = relay[PROTOCOL.FieldUrl];
            var address = frameAddress(url, event.origin);
            var header = {};
            header[PROTOCOL.FieldKind] = kind;
            header[PROTOCOL.FieldKey] = key;
            if (address === null) {
                if (kind === PROTOCOL.KindTyped)
                    answerRoute(routeCall(source, event.origin, call), false,
                                'The calling frame gave an address outside its origin.');
                // The host hears once of each frame that gives another origin's address.
                if (misreported.has(source)) return;
                misreported.add(source);
                header[PROTOCOL.FieldUrl] = isText(url, URL_LIMIT) ? url : '';
                header[PROTOCOL.FieldOriginOk] = false;
                sendHost(header, '[]');
                return;
            }
            var name = relay[PROTOCOL.FieldName];
            var eventName = relay[PROTOCOL.FieldEvent];
            var error = relay[PROTOCOL.FieldError];
            var args = relay[PROTOCOL.FieldArgs];
            if (!isText(name, NAME_LIMIT) || typeof args !== 'string') return;
            if (kind === PROTOCOL.KindFrame && eventName !== PROTOCOL.FrameStart &&
                eventName !== PROTOCOL.FrameEnd && eventName !== PROTOCOL.FrameError)
                return;
            // Only Chromium's error pages report errors; they have an opaque origin.
            if (eventName === PROTOCOL.FrameError && !(event.origin === 'null' && url.startsWith('chrome-error:')))
                return;
            // Chromium's error names; anything else is no name the host could look up.
            if (!isText(error, 64) || !/^ERR_[A-Z0-9_]+$/.test(error)) error = 'ERR_FAILED';
            header[PROTOCOL.FieldUrl] = address;
            header[PROTOCOL.FieldName] = name;
            header[PROTOCOL.FieldOriginOk] = true;
            if (kind === PROTOCOL.KindFrame) {
                header[PROTOCOL.FieldEvent] = eventName;
                if (eventName === PROTOCOL.FrameError) header[PROTOCOL.FieldError] = error;
            }
            if (kind === PROTOCOL.KindTyped) relayTyped(source, event.origin, header, call, args);
            else sendHost(header, kind === PROTOCOL.KindCall ? args : '[]');
        }, true]);
        // @QWEBCHANNEL@
        // The channel opens with the document's first message: the host only ever answers the page, and
        // a document that never calls costs the host no channel of its own.
        var opened = false;
        var openChannel = function () {
            opened = true;
            new QWebChannel(qt.webChannelTransport, function (ready) {
                channel = ready;
                bridge = channel.objects.oakBridge;
                bridge.message.connect(function (name, args) {
                    if (name === PROTOCOL.MessageAnswer) answerRoute(args[0], args[1] === true, String(args[2]));
                });
                bridge.taken.connect(function (count) {
                    for (; count > 0 && taking.length > 0; --count) takingSize -= taking.shift();
                    pump();
                });
                pump();
            });
        };
    } else {
        sendHost = function (header, args) {
            header[PROTOCOL.FieldName] = String(window.name || '').slice(0, NAME_LIMIT);
            header[PROTOCOL.FieldArgs] = args;
            var wrapped = {};
            wrapped[PROTOCOL.Relay] = header;
            window.top.postMessage(wrapped, '*');
        };
    }

    // Every message names the document it comes from as it is when the message is made; read here, the
    // page cannot change what is read.
    function send(kind, args, extra) {
        var header = {};
        header[PROTOCOL.FieldKind] = kind;
        header[PROTOCOL.FieldUrl] = String(location.href);
        if (extra) for (var k in extra) header[k] = extra[k];
        return sendHost(header, args);
    }

    // The page's calls, from its own world: the detail is the arguments' JSON text. Handled, the event
    // is cancelled, which tells the page's side that the bridge heard it. The host's process id is asked
    // for before the document's first call, not at its creation: a document that never calls costs the
    // host nothing.
    var pidAsked = false;
    listen.push([document, PROTOCOL.EventCall, function (event) {
        var args = event.detail;
        if (typeof args !== 'string') return;
        event.preventDefault();
        if (!pidAsked) {
            pidAsked = true;
            send(PROTOCOL.KindPid, '[]');
        }
        send(PROTOCOL.KindCall, args);
    }, true]);

    // @TYPED_BRIDGE@

    if (!isTop) {
        var isError = String(location.href).startsWith('chrome-error:');
        var frameEvent = function (name, extra) {
            var fields = extra || {};
            fields[PROTOCOL.FieldEvent] = name;
            send(PROTOCOL.KindFrame, '[]', fields);
        };
        if (!isError) frameEvent(PROTOCOL.FrameStart);
        window.addEventListener('load', function () {
            if (!isError) {
                frameEvent(PROTOCOL.FrameEnd);
                return;
            }
            var extra = {};
            // @ERROR_NAME_PROBE@
            extra[PROTOCOL.FieldError] = errorName();
            frameEvent(PROTOCOL.FrameError, extra);
        });
    }

    function arm() {
        for (var i = 0; i < listen.length; ++i) listen[i][0].addEventListener(listen[i][1], listen[i][2], listen[i][3]);
    }
    arm();
    // document.open() erases every listener of the document and its window but keeps this observer,
    // which hears it empty the document; adding a listener that is there already adds nothing.
    new MutationObserver(arm).observe(document, { childList: true });
})();
