// Writes a multi-page PDF for the pdf.js row: each page a heading, a column of body text and a chart of
// vector strokes, in the standard Helvetica font. Usage: node make_pdf.js OUT.pdf PAGES
'use strict';
const fs = require('fs');

const [out, pagesArg] = process.argv.slice(2);
const pages = Number(pagesArg) || 24;
const words = ('lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore ' +
               'et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris').split(' ');

function pageContent(number) {
    const lines = [`BT /F1 20 Tf 56 790 Td (Page ${number} of ${pages}) Tj ET`];
    for (let row = 0; row < 46; ++row) {
        let text = '';
        for (let w = 0; w < 14; ++w) text += words[(number * 7 + row * 3 + w * 5) % words.length] + ' ';
        lines.push(`BT /F1 9 Tf 56 ${760 - row * 11} Td (${text.trim()}) Tj ET`);
    }
    lines.push('0.2 0.4 0.8 RG 0.8 w');
    for (let series = 0; series < 4; ++series) {
        let path = `56 ${120 + series * 20} m`;
        for (let x = 1; x <= 120; ++x)
            path += ` ${56 + x * 4} ${(120 + series * 20 + 15 * Math.sin((x + number + series * 9) / 6)).toFixed(2)} l`;
        lines.push(path + ' S');
    }
    return lines.join('\n');
}

const objects = ['<< /Type /Catalog /Pages 2 0 R >>', '', '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>'];
const kids = [];
for (let number = 1; number <= pages; ++number) {
    const content = pageContent(number);
    objects.push(`<< /Length ${Buffer.byteLength(content)} >>\nstream\n${content}\nendstream`);
    const contentId = objects.length;
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> ` +
                 `/Contents ${contentId} 0 R >>`);
    kids.push(`${objects.length} 0 R`);
}
objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${pages} >>`;

let pdf = '%PDF-1.4\n';
const offsets = [];
objects.forEach((body, i) => {
    offsets.push(Buffer.byteLength(pdf));
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
});
const xref = Buffer.byteLength(pdf);
pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
for (const offset of offsets) pdf += `${String(offset).padStart(10, '0')} 00000 n \n`;
pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
fs.writeFileSync(out, pdf);
