    // Typed calls (callCefFunction), part of bridge.js: they come from this frame's page world through a
    // node only the two of us hold, and their answers go back the same way.
    var port = document.createElement('span');
    var portTaken = false;
    var offerPort = function () {
        if (portTaken) return;
        var offer = new MouseEvent(PROTOCOL.EventPort, { relatedTarget: port, cancelable: true });
        portTaken = !document.dispatchEvent(offer);
        if (portTaken) document.removeEventListener(PROTOCOL.EventHello, offerPort, true);
    };
    document.addEventListener(PROTOCOL.EventHello, offerPort, true);
    offerPort();

    var answerHere = function (call, ok, text) {
        var value = ok ? 'true,' + text : 'false,' + JSON.stringify(String(text));
        var detail = '[' + JSON.stringify(String(call)) + ',' + value + ']';
        port.dispatchEvent(new CustomEvent(PROTOCOL.EventAnswer, { detail: detail }));
    };
    var refusedText = 'The host takes calls more slowly than the page makes them; this call is refused.';
    // The top frame names each call to the host by an id of its own, which also names this document:
    // an answer that arrives after a navigation finds no call here.
    var routes = Object.create(null);  // id -> [window or null for this frame, the frame's own id, its origin]
    var documentKey = Math.random().toString(36).slice(2) + Date.now().toString(36) + ':';
    var nextRoute = 1;
    var routeCall = function (target, origin, call) {
        var id = documentKey + nextRoute++;
        routes[id] = [target, call, origin];
        return id;
    };
    var answerRoute = function (id, ok, text) {
        var route = routes[id];
        if (!route) return;
        delete routes[id];
        if (!route[0]) {
            answerHere(route[1], ok, text);
            return;
        }
        var wrapped = {};
        wrapped[PROTOCOL.Answer] = [route[1], ok, text];
        // To the document that called: after a navigation to another origin the answer is not delivered.
        route[0].postMessage(wrapped, route[2] === 'null' ? '*' : route[2]);
    };
    // A subframe's call, relayed to the top frame; false when the top frame refused it for want of room.
    var relayTyped = function (source, origin, header, call, args) {
        var id = routeCall(source, origin, call);
        header[PROTOCOL.FieldCall] = id;
        if (sendHost(header, args)) return;
        answerRoute(id, false, refusedText);
    };

    port.addEventListener(PROTOCOL.EventTypedCall, function (event) {
        var text = event.detail;
        if (typeof text !== 'string') return;
        var space = text.indexOf(' ');
        var call = text.slice(0, space);
        var args = text.slice(space + 1);
        var extra = {};
        if (isTop) {
            var id = routeCall(null, null, call);
            extra[PROTOCOL.FieldCall] = id;
            if (!send(PROTOCOL.KindTyped, args, extra)) answerRoute(id, false, refusedText);
            return;
        }
        // Named for this document: the frame's next document, of the same origin, hears nothing of it.
        extra[PROTOCOL.FieldCall] = documentKey + call;
        send(PROTOCOL.KindTyped, args, extra);
    });
    if (!isTop) {
        // Answers come from the top frame's bridge only.
        listen.push([window, 'message', function (event) {
            if (!event.isTrusted || event.source !== window.top) return;
            var data = event.data;
            if (!data || typeof data !== 'object' || !(PROTOCOL.Answer in data)) return;
            event.stopImmediatePropagation();
            var answer = data[PROTOCOL.Answer];
            if (!Array.isArray(answer) || typeof answer[0] !== 'string' || typeof answer[2] !== 'string' ||
                answer[0].slice(0, documentKey.length) !== documentKey)
                return;
            answerHere(answer[0].slice(documentKey.length), answer[1] === true, answer[2]);
        }, true]);
    }
