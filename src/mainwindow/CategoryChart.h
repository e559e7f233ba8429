#pragma once

class QChart;
class QDate;
class Tdm;

// Draws the category's net over the six months ending with the calendar's month: a line with its points, in the
// category's colour, edged when the colour is pale. Without a budget file the chart stays empty.
void DrawCategoryChart(QChart& chart, Tdm& dm, const QDate& calendarDate, int catid);
