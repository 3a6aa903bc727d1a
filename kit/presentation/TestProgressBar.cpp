/*
 * Passes each button on to the referenced bar and does nothing without one; Add and Subtract set
 * the bar one Step from its current value, with no range check here.
 */
#include "kit/presentation/TestProgressBar.h"

void TestProgressBar::Show() {
    if (OsprelGames::AbstractProgressBar* bar = _progressBar.Get()) bar->Show();
}

void TestProgressBar::Hide() {
    if (OsprelGames::AbstractProgressBar* bar = _progressBar.Get()) bar->Hide(false);
}

void TestProgressBar::Add() {
    if (OsprelGames::AbstractProgressBar* bar = _progressBar.Get()) bar->SetValue(bar->GetValue() + Step);
}

void TestProgressBar::Subtract() {
    if (OsprelGames::AbstractProgressBar* bar = _progressBar.Get()) bar->SetValue(bar->GetValue() - Step);
}
