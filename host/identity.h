// Fixed identity and window configuration of the desktop program. The host
// has no settings: everything it configures is decided here at build time.
#ifndef NUVRA_HOST_IDENTITY_H_
#define NUVRA_HOST_IDENTITY_H_

namespace nuvra::host {

inline constexpr char kProductName[] = "Yoxa Todo";
inline constexpr char kVersion[] = "0.2.0";
// Names the per-user data folder that holds the web view's storage (and so
// the vault); it must never change between releases.
inline constexpr char kApplicationId[] = "app.yoxa.todo";

// The scheme that serves the embedded files, and the local-file scheme that
// the origin test also knows (it is not served by this host).
inline constexpr char kEmbeddedScheme[] = "yoxa";
inline constexpr char kAssetScheme[] = "yoxa-asset";
inline constexpr char kStartPage[] = "yoxa://localhost/index.html";

inline constexpr char kMainWindowLabel[] = "main";
inline constexpr int kInitialWidth = 1100;
inline constexpr int kInitialHeight = 760;
inline constexpr int kMinimumWidth = 340;
inline constexpr int kMinimumHeight = 520;

inline constexpr char kStartFailure[] = "Could not start the local application";

}  // namespace nuvra::host

#endif  // NUVRA_HOST_IDENTITY_H_
