#pragma once

// The page bridge's wire format, declared once: the adapter uses these names and the page scripts get a
// generated copy (an object named PROTOCOL whose keys are the names below).
//
// Main world -> application world, in each frame: a DOM event named EventCall whose detail is the JSON
// text of the tagged arguments, [[tag, value], ...]. Subframe -> top frame: window.postMessage of an
// object {Relay: message}. Application world of the top frame -> host: a write of [header, args] to
// PageBridge's property `posted` (the channel replies to no write), header being an object with the
// Field* keys, args the arguments' JSON text untouched. The top frame's own messages name their document
// (FieldDocument, random) and carry FieldUrl only when it is not the address that document sent last.
// Typed calls (callCefFunction): at document creation the application world hands its page world a
// node that no page script can reach (EventHello asks for it, EventPort carries it as relatedTarget);
// a call is an EventTypedCall on that node whose detail is "<id> <JSON of [name, ...args]>", its answer
// an EventAnswer there whose detail is the JSON text [id, ok, value or message]. Subframes relay a call
// with FieldCall, and hear its answer from the top frame as {Answer: [id, ok, text]}. The host hears
// MessageTypedCall [call, args text] and answers MessageAnswer [call, ok, JSON text or message].
#define CEFRT_TYPED_CALL_PROTOCOL(X)                                                 \
    X(EventHello, "__oakHello")                                                      \
    X(EventPort, "__oakPort")                                                        \
    X(EventTypedCall, "__oakTypedCall")                                              \
    X(EventAnswer, "__oakAnswer")                                                    \
    X(Answer, "__oakAnswer")                                                         \
    X(KindTyped, "typed")                                                            \
    X(FieldCall, "call")                                                             \
    X(MessageTypedCall, "callCefFunction")                                           \
    X(MessageAnswer, "callCefFunctionAnswer")

#define CEFRT_BRIDGE_PROTOCOL(X)                                                     \
    X(EventCall, "__oakCall")                                                        \
    X(Relay, "__oakRelay")                                                           \
    X(KindCall, "call")                                                              \
    X(KindPid, "pid")                                                                \
    X(KindFrame, "frame")                                                            \
    X(FrameStart, "start")                                                           \
    X(FrameEnd, "end")                                                               \
    X(FrameError, "error")                                                           \
    X(FieldKind, "kind")                                                             \
    X(FieldKey, "key")                                                               \
    X(FieldUrl, "url")                                                               \
    X(FieldDocument, "document")                                                     \
    X(FieldName, "name")                                                             \
    X(FieldEvent, "event")                                                           \
    X(FieldError, "error")                                                           \
    X(FieldOriginOk, "originOk")                                                     \
    X(FieldArgs, "args")                                                             \
    X(FieldOversize, "oversize")                                                     \
    X(FieldRefused, "refused")                                                       \
    X(TagBool, "b")                                                                  \
    X(TagInt, "i")                                                                   \
    X(TagDouble, "d")                                                                \
    X(TagNonFinite, "D")                                                             \
    X(TagString, "s")                                                                \
    X(TagNull, "n")                                                                  \
    X(MessageCall, "executeCefFunction")                                             \
    X(MessagePid, "GetMainProcessID")                                                \
    CEFRT_TYPED_CALL_PROTOCOL(X)

namespace cefrt::bridge {

#define CEFRT_BRIDGE_NAME(id, text) inline constexpr char k##id[] = text;
CEFRT_BRIDGE_PROTOCOL(CEFRT_BRIDGE_NAME)
#undef CEFRT_BRIDGE_NAME

}  // namespace cefrt::bridge
