// The normal context, the only one the host evaluates in.
#include <maya/MDGContext.h>

MDGContext MDGContext::fsNormal;
