#pragma once

class Form1;

// Makes the window's canvas a view of the window's page document: whenever the page is replaced or
// its own fields change, the canvas shows the document's colour, background reference and
// background picture. The document is where they are changed; the canvas only shows them.
void followDocument(Form1 &window);
