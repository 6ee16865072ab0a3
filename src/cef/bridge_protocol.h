#pragma once

// The page bridge's wire format, declared once: the adapter uses these names and the page scripts get a
// generated copy (an object named PROTOCOL whose keys are the names below).
//
// Main world -> application world, in each frame: a DOM event named EventCall whose detail is the JSON
// text of the tagged arguments, [[tag, value], ...]. Subframe -> top frame: window.postMessage of an
// object {Relay: message}. Application world of the top frame -> host: PageBridge::post(header, args),
// header being the JSON text of an object with the Field* keys, args the arguments' JSON text untouched.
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
    X(MessagePid, "GetMainProcessID")

namespace cefrt::bridge {

#define CEFRT_BRIDGE_NAME(id, text) inline constexpr char k##id[] = text;
CEFRT_BRIDGE_PROTOCOL(CEFRT_BRIDGE_NAME)
#undef CEFRT_BRIDGE_NAME

}  // namespace cefrt::bridge
