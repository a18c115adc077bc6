// Plug-in entry points. Registration lands here as the plug-in's commands, contexts and nodes are built.
#define LOOM_STR2(x) #x
#define LOOM_STR(x) LOOM_STR2(x)

// The host API version this library was built for, read by the host before it calls initializePlugin.
extern "C" {
extern const char MApiVersion[];
const char MApiVersion[] = LOOM_STR(LOOM_API_VERSION);
}
