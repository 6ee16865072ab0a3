    // callCefFunction(name, ...args): a host function's answer as a Promise. Part of page_api.js, in the
    // page's own world. Calls and answers pass through a node the bridge hands over at document creation,
    // before any page script runs (the two scripts run one after the other, whichever first): no page
    // script can reach it, so none can hear, forge or stop them.
    var parse = JSON.parse;
    var PromiseType = Promise;
    var ErrorType = Error;
    var TypeErrorType = TypeError;
    var RangeErrorType = RangeError;
    var Mouse = MouseEvent;
    var listen = EventTarget.prototype.addEventListener;
    var unlisten = EventTarget.prototype.removeEventListener;
    var preventDefault = Event.prototype.preventDefault;
    var relatedTarget = Object.getOwnPropertyDescriptor(MouseEvent.prototype, 'relatedTarget').get;
    var eventDetail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
    var port = null;
    var pending = Object.create(null);  // call id -> [resolve, reject]
    var nextCall = 1;

    function sendTyped(text) {
        dispatch.call(port, new Custom(PROTOCOL.EventTypedCall, { detail: text }));
    }
    function answered(event) {
        var answer;
        try {
            answer = parse(eventDetail.call(event));
        } catch (e) {
            return;
        }
        var entry = pending[answer[0]];
        if (!entry) return;
        delete pending[answer[0]];
        if (answer[1] === true) entry[0](answer[2]);
        else entry[1](new ErrorType(toText(answer[2])));
    }
    function portArrived(event) {
        var node = relatedTarget.call(event);
        if (port || !node) return;
        preventDefault.call(event);
        port = node;
        unlisten.call(doc, PROTOCOL.EventPort, portArrived, true);
        listen.call(port, PROTOCOL.EventAnswer, answered);
    }
    listen.call(doc, PROTOCOL.EventPort, portArrived, true);
    dispatch.call(doc, new Mouse(PROTOCOL.EventHello));

    Object.defineProperty(window, 'callCefFunction', {
        value: function (name) {
            var args = arguments;
            return new PromiseType(function (resolve, reject) {
                if (typeof name !== 'string')
                    throw new TypeErrorType('callCefFunction: the first argument must be the name of a host function.');
                var values = [];
                for (var i = 0; i < args.length; ++i) push.call(values, args[i]);
                // JSON as JSON.stringify makes it (a cycle or a BigInt throws, and rejects); escaped,
                // because Qt's JSON reader drops a U+FEFF that starts a string.
                var text = replace.call(stringify(values), /\uFEFF/g, '\\ufeff');
                if (text.length > ARGS_LIMIT)
                    throw new RangeErrorType('callCefFunction: the call is larger than the bridge carries (' +
                                             text.length + ' characters of JSON; at most ' + ARGS_LIMIT + ').');
                var id = nextCall++;
                pending[id] = [resolve, reject];
                sendTyped(id + ' ' + text);
            });
        },
        writable: false,
        configurable: false
    });
