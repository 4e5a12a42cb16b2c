#include "ui/run/RunProgress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/run/RunReport.h"
#include "ui/kit/UiKit.h"

RunProgress::RunProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RunProgress"));
    setWindowTitle(QStringLiteral("Brimwell"));
    setModal(false);
    RunCaption = UiKit::Make<QLabel>(this, QStringLiteral("RunCaption"));
    RunCaption->setFont(UiKit::Arial(10, true));
    RunElapsed = UiKit::Make<QLabel>(this, QStringLiteral("RunElapsed"));
    RunElapsed->setFont(UiKit::Arial(10));
    StopRun = UiKit::Make<QPushButton>(this, QStringLiteral("StopRun"), tr("Stop"));
    StopRun->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StopRun);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RunCaption);
    layout->addWidget(RunElapsed);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    m_ticks.setInterval(250);
    connect(&m_ticks, &QTimer::timeout, this, &RunProgress::tick);
    connect(StopRun, &QPushButton::clicked, this, [this] {
        // One stop is enough; the window stays until HEC-1 has ended.
        StopRun->setEnabled(false);
        RunElapsed->setText(tr("Stopping HEC-1..."));
        m_ticks.stop();
        emit stopRequested();
    });
}

void RunProgress::begin(const QString& deckName) {
    const QString caption = tr("Running HEC-1 on %1...").arg(deckName);
    setWindowTitle(caption);
    RunCaption->setText(caption);
    StopRun->setEnabled(true);
    m_running = true;
    m_clock.start();
    tick();
    m_ticks.start();
    show();
    raise();
}

void RunProgress::finish() {
    m_running = false;
    m_ticks.stop();
    hide();
}

void RunProgress::tick() {
    RunElapsed->setText(tr("Time elapsed: %1").arg(RunReport::ElapsedText(m_clock.elapsed())));
}

void RunProgress::closeEvent(QCloseEvent* event) {
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
