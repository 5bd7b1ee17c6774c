// Which addresses a platform's web view gives the embedded files. Part of the
// shell interface: the origin checks of the host accept exactly these forms.
#ifndef NUVRA_HOST_PLATFORM_ORIGIN_FORMS_H_
#define NUVRA_HOST_PLATFORM_ORIGIN_FORMS_H_

namespace nuvra::host::platform {

enum class OriginForms {
  // Only the custom scheme itself: yoxa://localhost (WebKitGTK serves it
  // directly, so nothing else is ever ours).
  kCustomScheme,
  // The custom scheme plus http(s)://yoxa.localhost, the form a WebView2
  // shell maps the scheme onto. A shell that uses it must also make sure no
  // other server can answer under that host.
  kCustomSchemeAndWebHost,
};

// The forms of the shell this program is built with (GTK: the custom scheme).
inline constexpr OriginForms kShellOriginForms = OriginForms::kCustomScheme;

}  // namespace nuvra::host::platform

#endif  // NUVRA_HOST_PLATFORM_ORIGIN_FORMS_H_
