#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* address = new QLineEdit(&window);
    auto* page = new OakWebEngine::CWebEnginePage(&window);
    layout->addWidget(address);
    layout->addWidget(page, 1);
    QObject::connect(address, &QLineEdit::returnPressed, [=] { page->Load(address->text()); });
    QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalAddressChange, address, &QLineEdit::setText);
    window.resize(1024, 768);
    window.show();
    page->Load(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("about:blank"));
    const int code = app.exec();
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
