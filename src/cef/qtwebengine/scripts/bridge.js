// Runs at document creation in every frame, in the application world, where page scripts cannot reach
// it: the channel to the host, the host's process id and the frame reports live here.
(function () {
    'use strict';
    // @PROTOCOL@
    var isTop = window === window.top;
    var sendHost;  // top frame: to the host over the channel; subframes: to the top frame

    if (isTop) {
        var queue = [];
        var bridge = null;
        var mainProcessId;
        var keys = new WeakMap();  // one key per sending frame: a frame cannot speak for another
        var nextKey = 1;
        var misreported = new WeakSet();  // frames whose false address the host has heard of once
        sendHost = function (header, args) {
            // Beyond what the channel carries whole, the host hears only that a call was too large.
            if (args.length > ARGS_LIMIT) {
                header[PROTOCOL.FieldOversize] = args.length;
                args = '';
            }
            var text = JSON.stringify(header);
            if (bridge) bridge.post(text, args); else queue.push([text, args]);
        };
        // Subframes' reports: only from a real subframe, under the key of the frame that sent them.
        window.addEventListener('message', function (event) {
            var data = event.data;
            if (!data || typeof data !== 'object' || !(PROTOCOL.Relay in data)) return;
            event.stopImmediatePropagation();
            var source = event.source;
            if (!source || source === window) return;
            var relay = data[PROTOCOL.Relay];
            if (!relay || typeof relay !== 'object') return;
            var kind = relay[PROTOCOL.FieldKind];
            if (kind !== PROTOCOL.KindCall && kind !== PROTOCOL.KindPid && kind !== PROTOCOL.KindFrame) return;
            var key = keys.get(source);
            if (!key) {
                key = String(nextKey++);
                keys.set(source, key);
            }
            var url = String(relay[PROTOCOL.FieldUrl]);
            var origin;
            try { origin = new URL(url).origin; } catch (e) { origin = ''; }
            if (origin !== event.origin) {
                if (misreported.has(source)) return;
                misreported.add(source);
            }
            var header = {};
            header[PROTOCOL.FieldKind] = kind;
            header[PROTOCOL.FieldKey] = key;
            header[PROTOCOL.FieldUrl] = url;
            header[PROTOCOL.FieldName] = String(relay[PROTOCOL.FieldName]);
            header[PROTOCOL.FieldOriginOk] = origin === event.origin;
            if (kind === PROTOCOL.KindFrame) {
                header[PROTOCOL.FieldEvent] = String(relay[PROTOCOL.FieldEvent]);
                header[PROTOCOL.FieldError] = String(relay[PROTOCOL.FieldError]);
                header[PROTOCOL.FieldFailedUrl] = String(relay[PROTOCOL.FieldFailedUrl]);
            }
            var args = relay[PROTOCOL.FieldArgs];
            sendHost(header, typeof args === 'string' ? args : '[]');
        }, true);
        // @QWEBCHANNEL@
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.oakBridge;
            bridge.message.connect(function (name, args) {
                if (name === PROTOCOL.MessagePid) mainProcessId = args[0];
            });
            var pending = queue;
            queue = [];
            for (var i = 0; i < pending.length; ++i) bridge.post(pending[i][0], pending[i][1]);
        });
    } else {
        sendHost = function (header, args) {
            header[PROTOCOL.FieldUrl] = String(location.href);
            header[PROTOCOL.FieldName] = String(window.name || '');
            header[PROTOCOL.FieldArgs] = args;
            var wrapped = {};
            wrapped[PROTOCOL.Relay] = header;
            window.top.postMessage(wrapped, '*');
        };
    }

    function send(kind, args, extra) {
        var header = {};
        header[PROTOCOL.FieldKind] = kind;
        if (extra) for (var k in extra) header[k] = extra[k];
        sendHost(header, args);
    }

    // The page's calls, from its own world: the detail is the arguments' JSON text.
    document.addEventListener(PROTOCOL.EventCall, function (event) {
        var args = event.detail;
        if (typeof args === 'string') send(PROTOCOL.KindCall, args);
    }, true);

    send(PROTOCOL.KindPid, '[]');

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
            extra[PROTOCOL.FieldFailedUrl] = '';
            frameEvent(PROTOCOL.FrameError, extra);
        });
    }
})();
