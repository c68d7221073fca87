// program qzt38
#include "broken_scheme_report.h"
#include "qzt38/coding_scheme.h"
#include "qzt38/vcl/startup.h"
#include "qzt38u1.h"

int main(int argc, char* argv[]) {
    // A named local, so it lives until main returns, after Run has ended; a temporary would be
    // destroyed on this line.
    const qzt38::vcl::TPlatformLifetime platform(argc, argv);
    qzt38::SetBrokenSchemeReaction(qzt38::ui::ShowBrokenSchemeAndQuit);

    qzt38::vcl::Application->Initialize();
    qzt38::vcl::Application->CreateForm(qzt38::ui::QZT38f1);
    qzt38::vcl::Application->Run();
    return 0;
}
