// The part of WinINet the plug-in calls for its one HTTP GET: a session handle, a URL request handle, the
// response's headers and body. Written for this project over libcurl: real HTTP with connect and total
// timeouts and a cap on the body kept (loom/platform/internet.h), and every handle counted so that a leak
// shows. The request runs inside InternetOpenUrlA; InternetReadFile then reads what arrived.
#ifndef LOOM_PLATFORM_WININET_H
#define LOOM_PLATFORM_WININET_H

#include <windows.h>

typedef void* HINTERNET;

// InternetOpenA access types.
#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

// Request flags; accepted and ignored, the stand-in keeps no cache and no cookies.
#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
#define INTERNET_FLAG_NO_COOKIES 0x00080000
#define INTERNET_FLAG_NO_UI 0x00000200
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100

// HttpQueryInfoA levels, and the modifier that asks for the value as a DWORD.
#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

// InternetSetOptionA options: timeouts in milliseconds, as a DWORD.
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6

// Last-error codes.
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_INVALID_OPTION 12009
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_ARITHMETIC_OVERFLOW 534

#ifdef __cplusplus
extern "C" {
#endif

HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
// headersLength (DWORD)-1 means the headers text is NUL-terminated.
HINTERNET WINAPI InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                                  DWORD_PTR context);
BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
BOOL WINAPI InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL WINAPI InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength);
BOOL WINAPI InternetCloseHandle(HINTERNET handle);

#ifdef __cplusplus
}
#endif

#endif  // LOOM_PLATFORM_WININET_H
