// The cases of the browser tests: one per analysis type, each with its
// tarvelin-cli command line, and bad values with the message expected beside
// the field.
const dissociationKeys = ['ControlMeanX', 'ControlSdX', 'ControlMeanY', 'ControlSdY',
  'ControlCorrelation', 'ControlN', 'PatientX', 'PatientY'];
const deficitKeys = ['ControlMean', 'ControlSd', 'ControlN', 'PatientScore'];

function fields(keys, values) {
  return Object.fromEntries(keys.map((k, i) => [k, values[i]]));
}

const twoTasks = ['100', '15', '100', '15', '0.6', '20', '70', '95'];

export const pageCases = [
  {
    name: 'dissociation, Bayesian criteria', analysis: 'dissociation', timed: true, picture: true,
    fields: fields(dissociationKeys, twoTasks), options: {},
    cli: ['dissociation', ...twoTasks],
  },
  {
    name: 'dissociation, combined criteria', analysis: 'dissociation', timed: true,
    fields: fields(dissociationKeys, ['-.25', '1.2', '3', '.5', '-.3', '9', '-3', '3.4']),
    options: { combined: 'true' },
    cli: ['dissociation', '--combined', '-.25', '1.2', '3', '.5', '-.3', '9', '-3', '3.4'],
  },
  {
    name: 'deficit, frequentist', analysis: 'deficit', picture: true,
    fields: fields(deficitKeys, ['0', '1', '28', '-1.754']), options: {},
    cli: ['deficit', '0', '1', '28', '-1.754'],
  },
  {
    name: 'deficit, Bayesian, greater, level 0.9', analysis: 'deficit', timed: true,
    fields: fields(deficitKeys, ['100', '15', '300', '131']),
    options: { bayesian: 'true', alternative: 'greater', level: '0.9' },
    cli: ['deficit', '--bayesian', '--alternative', 'greater', '--level', '0.9', '100', '15', '300', '131'],
  },
  {
    name: 'difference, unstandardized test', analysis: 'difference',
    fields: fields(dissociationKeys, ['0', '1', '0', '1', '0.68', '20', '-3.857', '-1.875']),
    options: { test: 'udt' },
    cli: ['difference', '--test', 'udt', '0', '1', '0', '1', '0.68', '20', '-3.857', '-1.875'],
  },
  {
    name: 'difference, revised standardized test', analysis: 'difference',
    fields: fields(dissociationKeys, twoTasks), options: { test: 'rsdt', alternative: 'less' },
    cli: ['difference', '--test', 'rsdt', '--alternative', 'less', ...twoTasks],
  },
  {
    name: 'difference, Bayesian, calibrated prior', analysis: 'difference', timed: true,
    fields: fields(dissociationKeys, twoTasks), options: { test: 'bsdt', alternative: 'two-sided' },
    cli: ['difference', '--test', 'bsdt', ...twoTasks],
  },
];

export const badValueCases = [
  {
    name: 'dissociation, a zero standard deviation', analysis: 'dissociation', bad: 'ControlSdY',
    fields: fields(dissociationKeys, ['100', '15', '100', '0', '0.6', '20', '70', '95']),
    message: 'Standard deviations must have a positive value.',
  },
  {
    name: 'deficit, a sample size of 2', analysis: 'deficit', bad: 'ControlN',
    fields: fields(deficitKeys, ['100', '15', '2', '70']),
    message: 'The value for sample size must be an integer greater than 2.',
  },
  {
    name: 'difference, an empty correlation', analysis: 'difference', bad: 'ControlCorrelation',
    fields: fields(dissociationKeys, ['100', '15', '100', '15', '', '20', '70', '95']),
    message: 'Data have not been entered in this field.',
  },
];
