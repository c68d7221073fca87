// program qzt38
#include "broken_scheme_report.h"
#include "qzt38/coding_scheme.h"
#include "qzt38u1.h"
#include "vcl/startup.h"

// Sets the reaction to a broken scheme before the form is created, so that it is in place while
// the form starts up.
int main(int argc, char* argv[]) {
    const vcl::TPlatformLifetime platform(argc, argv);
    qzt38::SetBrokenSchemeReaction(qzt38::ui::ShowBrokenSchemeAndQuit);

    vcl::Application->Initialize();
    vcl::Application->CreateForm(qzt38::ui::QZT38f1);
    vcl::Application->Run();
    return 0;
}
