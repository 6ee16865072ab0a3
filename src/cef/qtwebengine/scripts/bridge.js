// Runs at document creation in every frame, before the page's own scripts.
(function () {
    'use strict';
    if (window.__oakBridgeInstalled) return;
    Object.defineProperty(window, '__oakBridgeInstalled', { value: true });

    var isTop = window === window.top;
    var frameKey = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var RELAY = '__oakRelay';

    function encode(value) {
        switch (typeof value) {
        case 'boolean': return ['b', value];
        case 'string': return ['s', value];
        case 'number':
            if (Number.isInteger(value) && value >= -2147483648 && value <= 2147483647) return ['i', value];
            if (isFinite(value)) return ['d', value];
            return ['D', String(value)];
        default: return ['n'];
        }
    }

    var deliver;  // set below: top frame sends to the host, subframes relay to the top frame
    if (isTop) {
        var queue = [];
        var bridge = null;
        deliver = function (message) {
            if (bridge) bridge.post(message); else queue.push(message);
        };
        window.addEventListener('message', function (event) {
            var data = event.data;
            if (data && typeof data === 'object' && data[RELAY]) {
                event.stopImmediatePropagation();
                deliver(data[RELAY]);
            }
        }, true);
        var start = function () {
            // @QWEBCHANNEL@
            new QWebChannel(qt.webChannelTransport, function (channel) {
                bridge = channel.objects.oakBridge;
                bridge.message.connect(function (name, args) {
                    if (name === 'GetMainProcessID') window.__oakMainProcessId = args[0];
                });
                var pending = queue;
                queue = [];
                for (var i = 0; i < pending.length; ++i) bridge.post(pending[i]);
            });
        };
        start();
    } else {
        deliver = function (message) {
            var wrapped = {};
            wrapped[RELAY] = message;
            window.top.postMessage(wrapped, '*');
        };
    }

    // The top frame is known to the host; only subframes say who they are.
    function frameInfo(kind, extra) {
        var message = isTop ? { kind: kind, top: true }
                            : { kind: kind, top: false, key: frameKey, url: String(location.href), name: String(window.name || '') };
        if (extra) for (var k in extra) message[k] = extra[k];
        return message;
    }

    Object.defineProperty(window, 'executeCefFunction', {
        value: function () {
            var args = [];
            for (var i = 0; i < arguments.length; ++i) args.push(encode(arguments[i]));
            deliver(frameInfo('call', { args: args }));
        },
        writable: false,
        configurable: false
    });

    deliver(frameInfo('pid'));

    if (!isTop) {
        // @ERROR_NAME_PROBE@
        var failedUrl = function () {
            try {
                var summary = window.loadTimeData && loadTimeData.getValue('summary');
                if (summary && summary.failedUrl) return String(summary.failedUrl);
            } catch (e) { }
            return '';
        };
        var isError = String(location.href).startsWith('chrome-error:');
        if (!isError) deliver(frameInfo('frame', { event: 'start' }));
        window.addEventListener('load', function () {
            if (isError)
                deliver(frameInfo('frame', { event: 'error', error: errorName(), failedUrl: failedUrl() }));
            else
                deliver(frameInfo('frame', { event: 'end' }));
        });
    }
})();
